#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "console/kit/changed_rects.h"
#include "console/kit/first_frame.h"
#include "console/kit/picture_scaler.h"
#include "console/kit/steady_time.h"
#include "console/screen.h"

namespace drels {

// What a window shows: the 640 x 480 picture scaled by the largest whole factor that fits its
// client area, centred on black, nearest-neighbour. The colour indices go to GDI as they are, as
// an 8-bit bitmap with the 16-colour palette, and only the rectangles that changed are sent, each
// by one StretchDIBits. In a window smaller than the picture (the Screen Saver settings'
// preview) the picture is shrunk to fit by the console's filtered scaling and sent whole.
class Win32Video {
 public:
  explicit Win32Video(HWND window);
  Win32Video(const Win32Video&) = delete;
  Win32Video& operator=(const Win32Video&) = delete;

  // The client area has a new size: the picture is fitted anew and shown whole.
  void Resized();
  // Shows the `changes` of `screen` if there are any (or all must be shown again), but no
  // sooner than one refresh of the display after the last frame.
  void Present(const Screen& screen, PictureChanges& changes, SteadyTime now);
  // When the next frame is due: the earliest moment Present will show a change that waits;
  // SteadyTime::max() when nothing waits.
  SteadyTime NextFrameDue(const PictureChanges& changes) const;
  // Paints all of it now, the picture as it is and the black around it (WM_PAINT).
  void Paint(HDC dc, const Screen& screen);

  // Full screen on the window's monitor to a window and back (Alt+Enter); the window never
  // smaller than the picture.
  void ToggleFullScreen();
  bool FullScreen() const { return fullScreen_; }
  // Covers the monitor the window is on (or the primary one, when `primary`), without a frame.
  void EnterFullScreen(bool primary);
  // The smallest size of the window in its present style: a client area of 640 x 480.
  SIZE SmallestWindow() const;
  // How many frames were presented, GDI drawing all of each.
  std::uint64_t Frames() const { return frames_; }

 private:
  void Fit();
  // False when GDI drew nothing.
  bool DrawRect(HDC dc, const Screen& screen, const PictureRect& rect);
  bool DrawShrunk(HDC dc, const Screen& screen);
  void FillBorders(HDC dc);
  void ReadRefreshRate();

  HWND window_;
  struct PaletteBitmap {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
  } bitmap_{};
  PictureScaler scaler_;
  RECT client_{};
  std::vector<std::uint32_t> shrunk_;  // the shrunk picture's pixels, client-sized; else empty
  int shrunkWidth_ = 0;
  bool whole_ = true;  // the picture is at a whole factor (else shrunk: always sent whole)
  bool redraw_ = true;
  bool fullScreen_ = false;
  Span framePeriod_ = std::chrono::microseconds(16667);
  SteadyTime lastFrame_{};
  std::uint64_t frames_ = 0;
  FirstFrameReport firstFrame_;
};

}  // namespace drels
