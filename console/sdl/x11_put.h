#pragma once

#include <SDL.h>

#include <memory>
#include <span>

namespace drels {

// Sends rectangles of a window's surface to the X server as plain images, for the small
// changes of most frames. SDL's own update of the surface waits for the server's reply
// (XSync, as its shared-memory images need), and that reply wakes the processor a second time
// for every frame. These images are copied into the requests, so nothing needs waiting for,
// and drawing the next frame can never change what the server has yet to read. A whole new
// picture still goes SDL's way, through shared memory, which costs less for a whole window.
class X11Put {
 public:
  // For `window` and its present `surface` (a new surface, after a resize, needs a new one),
  // or nullptr when it is not on X11 or its visual does not hold the pixels as the surface has
  // them (SDL's update then serves for every frame).
  static std::unique_ptr<X11Put> For(SDL_Window* window, const SDL_Surface& surface);
  ~X11Put();
  X11Put(const X11Put&) = delete;
  X11Put& operator=(const X11Put&) = delete;

  // Sends `rects` of the surface's pixels and writes the requests out, without waiting.
  void Send(std::span<const SDL_Rect> rects);

 private:
  struct X;
  explicit X11Put(std::unique_ptr<X> x);

  std::unique_ptr<X> x_;
};

}  // namespace drels
