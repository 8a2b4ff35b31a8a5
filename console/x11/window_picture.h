#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "console/kit/changed_rects.h"
#include "console/kit/first_frame.h"
#include "console/kit/picture_scaler.h"
#include "console/kit/steady_time.h"
#include "console/kit/strip_painter.h"
#include "console/screen.h"

namespace drels {

// What a saver's window shows: the 640 x 480 picture scaled by the largest whole factor,
// centred on black, or shrunk and filtered in a window smaller than it. Only the rectangles that
// changed go to the server, as plain images in strips of bounded size (StripPainter): they are
// copied into the requests, so nothing waits for the server's reply, and no buffer grows with
// the window.
class WindowPicture {
 public:
  // For a window of `attributes` on `display`; nullptr with the reason in `error` when its
  // pixels are not 32-bit words of 8-bit red, green and blue.
  static std::unique_ptr<WindowPicture> For(Display* display, Window window,
                                            const XWindowAttributes& attributes,
                                            std::string& error);
  ~WindowPicture();
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  // The window has a new size: fitted anew, margins and all.
  void Resize(int width, int height);
  // All of it must be drawn again (exposed).
  void Redraw() { redraw_ = true; }
  // Shows the `changes` of `screen` if there are any (or all of it when it must be drawn
  // again), but no sooner than one frame after the last picture; true when it showed what the
  // program drew.
  bool Present(const Screen& screen, PictureChanges& changes, SteadyTime now);
  // The earliest moment Present will show a change that waits; SteadyTime::max() when none.
  SteadyTime NextFrameDue(const PictureChanges& changes) const;

 private:
  WindowPicture(Display* display, Window window, const XWindowAttributes& attributes, GC gc);
  void ClearMargins();
  void Put(const PictureRect& out, const std::uint8_t* pixels, int pitch);

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  int width_ = 0;
  int height_ = 0;
  std::array<std::uint32_t, 16> colours_{};  // the palette as the window's pixels
  PictureScaler scaler_;
  StripPainter painter_;
  bool redraw_ = true;
  bool contentShown_ = false;  // a frame of what the program drew has been shown
  Span framePeriod_;
  SteadyTime lastFrame_{};
  FirstFrameReport firstFrame_;
};

}  // namespace drels
