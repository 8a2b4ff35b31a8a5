#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "console/kit/picture_fit.h"

namespace drels {

// Puts the picture into an X11 window of SDL's straight from the strips it is drawn in (see
// StripPainter), as plain images copied into the requests: nothing as large as the window is
// ever held, neither here nor in SDL's window surface, which is not made at all. Nothing waits
// for the server's reply, so a frame costs one wake-up, and drawing the next frame can never
// change what the server has yet to read.
class X11Strips {
 public:
  // For `window`, or nullptr when it is not on X11 or its visual's pixels are not 32-bit words
  // of masked colours (SDL's window surface then serves).
  static std::unique_ptr<X11Strips> For(SDL_Window* window);
  ~X11Strips();
  X11Strips(const X11Strips&) = delete;
  X11Strips& operator=(const X11Strips&) = delete;

  // The window's size in pixels as the server has it (a window without a window manager keeps
  // its size whatever SDL asked for); false when it cannot be read.
  bool Size(int& width, int& height) const;
  // The palette in the window's pixel format.
  const std::array<std::uint32_t, 16>& Colours() const { return colours_; }
  // Whether each colour is whole bytes of the pixel, as the filtered scaling needs.
  bool ByteChannels() const { return byteChannels_; }
  // Puts a strip of pixels (32-bit words in this machine's order) at `out`.
  void Put(const PictureRect& out, const std::uint8_t* pixels, int pitch);
  // Fills `rect` with black.
  void Clear(const PictureRect& rect);
  // Writes the requests out, without waiting.
  void Flush();

 private:
  struct X;
  explicit X11Strips(std::unique_ptr<X> x);

  std::unique_ptr<X> x_;
  std::array<std::uint32_t, 16> colours_{};
  bool byteChannels_ = false;
};

}  // namespace drels
