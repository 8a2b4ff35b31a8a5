#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/kit/changed_rects.h"
#include "console/kit/first_frame.h"
#include "console/kit/picture_scaler.h"
#include "console/kit/steady_time.h"
#include "console/kit/strip_painter.h"
#include "console/screen.h"
#include "console/sdl/x11_strips.h"
#include "console/sdl/x11_window.h"

namespace drels {

// The window and what it shows: the 640 x 480 picture scaled by a whole factor, centred on
// black, nearest-neighbour. It starts full-screen at the desktop's resolution. Only the
// rectangles that changed are sent to the display: with software rendering, scaling and sending
// the whole window each frame would cost a large share of a processor. On X11 they are drawn in
// strips of bounded size and sent as plain images that need no reply from the server
// (X11Strips), so no buffer grows with the window; elsewhere they are drawn into SDL's window
// surface.
class SdlVideo {
 public:
  using Clock = SteadyClock;

  // Starts SDL's video and opens the window. Without a display (SDL offers only an invisible
  // window then): nullptr and "no display: ..." in `error`.
  static std::unique_ptr<SdlVideo> Open(const std::string& title, std::string& error);
  // Draws into an existing X11 window instead (a screen saver's: the root window when
  // `windowId` is 0), filled as in full screen, taking no text input. It is drawn again when
  // exposed and fitted anew when resized, as a window of our own. Without a display or such a
  // window: nullptr and the reason in `error`.
  static std::unique_ptr<SdlVideo> OpenInWindow(unsigned long windowId, std::string& error);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Full screen to a window and back (Alt+Enter).
  void ToggleFullScreen();
  // The window must be drawn again, though the picture did not change (exposed, resized).
  void Redraw() {
    redraw_ = true;
    sized_ = false;
  }
  // Whether `event` says that the window was lost (one of another program's, destroyed under
  // us), with what happened in `why`.
  X11Loss Lost(const SDL_Event& event, std::string& why) const {
    return ReadX11Loss(event, window_, why);
  }
  // Shows the `changes` of `screen` if there are any (or the window must be drawn again), but
  // no sooner than one refresh of the display after the last frame.
  void Present(const Screen& screen, PictureChanges& changes, Clock::time_point now);
  // When the next frame is due: the earliest moment Present will show a change that waits,
  // or Clock::time_point::max() when nothing waits.
  Clock::time_point NextFrameDue(const PictureChanges& changes) const;

 private:
  explicit SdlVideo(SDL_Window* window);
  // Takes a new window over: its first surface, and the cursor hidden.
  static std::unique_ptr<SdlVideo> Adopt(SDL_Window* window, std::string& error);
  bool Changed(const PictureChanges& changes) const;
  void ReadRefreshRate();
  // Fits the picture to the window's pixels (new after a resize); false when there are none.
  bool Prepare(SDL_Surface*& surface);
  // The same for the strips: the window's size read anew after each redraw asked for.
  bool PrepareStrips();
  // Fits the picture to a window of `width` x `height`, its pixels in `format`'s bytes.
  void Fit(int width, int height, bool byteChannels);
  // Shows the changes through the strips.
  void PresentStrips(const Screen& screen, PictureChanges& changes);
  // Draws the changed rectangles into the window's pixels; all of it on a redraw.
  void Draw(const Screen& screen, PictureChanges& changes, SDL_Surface* surface);

  SDL_Window* window_;
  std::unique_ptr<X11Strips> strips_;  // on X11: the window's pixels are never held
  StripPainter painter_;
  bool sized_ = false;  // the strips' window size is known since the last redraw asked for
  SDL_Surface* surface_ = nullptr;  // the window's pixels when last drawn into
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  SDL_Surface* canvas_ = nullptr;            // 32-bit pixels for windows whose own pixels are not
  std::array<std::uint32_t, 16> colours_{};  // the palette in the pixels' format
  PictureScaler scaler_;
  std::vector<SDL_Rect> updated_;
  bool redraw_ = true;
  FirstFrameReport firstFrame_;
  Clock::duration framePeriod_{};
  Clock::time_point lastFrame_{};
};

}  // namespace drels
