#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/screen.h"

namespace drels {

// The window and what it shows: the 640 x 480 picture scaled by a whole factor, centred on
// black, nearest-neighbour. It starts full-screen at the desktop's resolution.
class SdlVideo {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts SDL's video and opens the window. Without a display (SDL offers only an invisible
  // window then): nullptr and "no display: ..." in `error`.
  static std::unique_ptr<SdlVideo> Open(const std::string& title, std::string& error);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Full screen to a window and back (Alt+Enter).
  void ToggleFullScreen();
  // The window must be drawn again, though the picture did not change (exposed, resized).
  void Redraw() { redraw_ = true; }
  // The renderer lost its textures: make a new one and upload the whole picture.
  void RestoreTexture();

  // Shows `screen` if it (or the window) changed since the last frame, but no sooner than one
  // refresh of the display after that frame.
  void Present(const Screen& screen, Clock::time_point now);
  // When the next frame is due: the earliest moment Present will show a change that waits,
  // or Clock::time_point::max() when nothing waits.
  Clock::time_point NextFrameDue(const Screen& screen) const;

 private:
  SdlVideo(SDL_Window* window, SDL_Renderer* renderer);
  bool Changed(const Screen& screen) const;
  void ReadRefreshRate();
  void Upload(const Screen& screen);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint8_t> shown_;  // the colour indices in the texture
  std::vector<std::uint32_t> argb_;  // one row band in the texture's format
  bool uploadAll_ = true;
  bool redraw_ = true;
  std::uint64_t generation_ = 0;
  Clock::duration framePeriod_{};
  Clock::time_point lastFrame_{};
};

}  // namespace drels
