/*
 * Draws the console's screen in a window through GDI and moves that window in and out of full
 * screen. Fit picks one of two paths from the client area: screen pixels sent straight with a
 * palette, or a filtered 32-bit copy in shrunk_. Present sends changes, paced by framePeriod_, and
 * Paint the whole picture. A new client area needs Fit again, as scaler_, client_, whole_ and
 * shrunk_ have to agree.
 */
#include "console/win32/win32_video.h"

#include <algorithm>
#include <cstddef>

#include "console/kit/frame_period.h"
#include "console/kit/picture_fit.h"

namespace drels {
namespace {

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullScreenStyle = WS_POPUP;

// The window's size for a client area of the given size, in the window's present style.
SIZE WindowSizeFor(HWND window, int width, int height) {
  RECT rect{0, 0, width, height};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

Win32Video::Win32Video(HWND window) : window_(window) {
  bitmap_.header.biSize = sizeof(BITMAPINFOHEADER);
  bitmap_.header.biWidth = kScreenWidth;
  bitmap_.header.biPlanes = 1;
  bitmap_.header.biBitCount = 8;
  bitmap_.header.biCompression = BI_RGB;
  // Without this count GDI would take an 8-bit bitmap to have 256 colours and read past the 16
  // that follow the header.
  bitmap_.header.biClrUsed = 16;
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    // Palette entries hold red in bits 16 to 23: 0xAA5500 gives red 0xAA, green 0x55 and blue 0.
    bitmap_.colours[i].rgbRed = static_cast<BYTE>((kPalette[i] >> 16) & 0xFF);
    bitmap_.colours[i].rgbGreen = static_cast<BYTE>((kPalette[i] >> 8) & 0xFF);
    bitmap_.colours[i].rgbBlue = static_cast<BYTE>(kPalette[i] & 0xFF);
  }
  fullScreen_ = (GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP) != 0;
  Fit();
  ReadRefreshRate();
}

void Win32Video::ReadRefreshRate() {
  HDC dc = GetDC(window_);
  const int hz = dc != nullptr ? GetDeviceCaps(dc, VREFRESH) : 0;
  if (dc != nullptr) ReleaseDC(window_, dc);
  framePeriod_ = FramePeriod(hz);  // 0 and 1 stand for the hardware's default rate
}

void Win32Video::Fit() {
  GetClientRect(window_, &client_);
  // An empty client area counts as 1 x 1, so no zero size reaches the fitting.
  const int width = std::max<LONG>(client_.right - client_.left, 1);
  const int height = std::max<LONG>(client_.bottom - client_.top, 1);
  const PictureRect area = FitPicture(width, height);
  if (area.width < kScreenWidth) {
    // Shrunk (a saver's preview), filtered: nearest-neighbour would drop whole rows and columns
    // of the picture, and with them strokes of the letters.
    scaler_.SetScale(FillPicture(width, height));
    shrunk_.assign(static_cast<std::size_t>(width) * height, 0);
    shrunkWidth_ = width;
  } else {
    scaler_.SetArea(area);
    shrunk_.clear();
  }
  // A 1280 x 960 area is whole: 1280 divides by 640, and 960 is 2 times 480. A shrunk area fails
  // the first test.
  whole_ = area.width >= kScreenWidth && area.width % kScreenWidth == 0 &&
           area.height == area.width / kScreenWidth * kScreenHeight;
  redraw_ = true;
}

void Win32Video::Resized() {
  Fit();
}

SteadyTime Win32Video::NextFrameDue(const PictureChanges& changes) const {
  // The same sum that Present tests, so a caller that sleeps until this moment finds the frame
  // allowed.
  return redraw_ || changes.Pending() ? lastFrame_ + framePeriod_ : SteadyTime::max();
}

bool Win32Video::DrawShrunk(HDC dc, const Screen& screen) {
  PixelTarget target;
  target.pixels = reinterpret_cast<std::uint8_t*>(shrunk_.data());
  target.pitch = shrunkWidth_ * 4;
  // A 32-bit bitmap's pixel in memory: blue, green, red and a byte that stays 0.
  for (std::size_t i = 0; i < kPalette.size(); ++i) target.colours[i] = kPalette[i] & 0xFFFFFF;
  scaler_.Draw(screen.Data(), PictureRect{0, 0, kScreenWidth, kScreenHeight}, target);
  const PictureRect& a = scaler_.Area();
  BITMAPINFO rows{};
  rows.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  rows.bmiHeader.biWidth = shrunkWidth_;
  rows.bmiHeader.biHeight = -a.height;
  rows.bmiHeader.biPlanes = 1;
  rows.bmiHeader.biBitCount = 32;
  rows.bmiHeader.biCompression = BI_RGB;
  // The buffer is laid out like the client area, so the source starts a.y rows down and a.x pixels
  // in; the negative height above makes its rows top-down.
  return StretchDIBits(dc, a.x, a.y, a.width, a.height, a.x, 0, a.width, a.height,
                       shrunk_.data() + static_cast<std::ptrdiff_t>(a.y) * shrunkWidth_, &rows,
                       DIB_RGB_COLORS, SRCCOPY) > 0;
}

bool Win32Video::DrawRect(HDC dc, const Screen& screen, const PictureRect& rect) {
  if (!shrunk_.empty()) return DrawShrunk(dc, screen);
  // The rows of the rectangle as a top-down bitmap of their own, so that no source row has to
  // be told from the bottom of the picture.
  PaletteBitmap rows = bitmap_;
  rows.header.biHeight = -rect.height;
  const PictureRect out = scaler_.OutputOf(rect);
  // Source row 0 is the rectangle's first row, because the pointer has already skipped rect.y
  // rows. rect.x stays an offset, since a row is still the full screen width.
  return StretchDIBits(dc, out.x, out.y, out.width, out.height, rect.x, 0, rect.width, rect.height,
                       screen.Data() + static_cast<std::ptrdiff_t>(rect.y) * kScreenWidth,
                       reinterpret_cast<const BITMAPINFO*>(&rows), DIB_RGB_COLORS, SRCCOPY) > 0;
}

void Win32Video::FillBorders(HDC dc) {
  const PictureRect& a = scaler_.Area();
  // The strips above and below take the full width, the side ones only the picture's height, so
  // none overlap. A 1280 x 960 picture centred in 1300 x 1000 leaves 20 rows above and below, 10
  // columns each side.
  const RECT around[] = {
      {client_.left, client_.top, client_.right, a.y},
      {client_.left, a.y + a.height, client_.right, client_.bottom},
      {client_.left, a.y, a.x, a.y + a.height},
      {a.x + a.width, a.y, client_.right, a.y + a.height},
  };
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (const RECT& r : around) {
    if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, black);
  }
}

// redraw_, lastFrame_ and the waiting changes stay untouched, so Present still sends what it owes.
void Win32Video::Paint(HDC dc, const Screen& screen) {
  SetStretchBltMode(dc, COLORONCOLOR);  // nearest-neighbour
  FillBorders(dc);
  DrawRect(dc, screen, PictureRect{0, 0, kScreenWidth, kScreenHeight});
}

void Win32Video::Present(const Screen& screen, PictureChanges& changes, SteadyTime now) {
  // Returning early takes nothing from changes and leaves redraw_ as it is, so what waits is left
  // for a later call.
  if (!(redraw_ || changes.Pending()) || now < lastFrame_ + framePeriod_) return;
  if (IsIconic(window_)) return;  // nothing to draw into: shown again when restored
  HDC dc = GetDC(window_);
  if (dc == nullptr) return;
  SetStretchBltMode(dc, COLORONCOLOR);
  bool drawn = true;
  if (redraw_ || !whole_) {
    // All of it: after a resize, or shrunk, where parts would not meet at their edges.
    changes.ShowAllAgain();
    changes.Take();
    FillBorders(dc);
    drawn = DrawRect(dc, screen, PictureRect{0, 0, kScreenWidth, kScreenHeight});
  } else {
    // DrawRect stands before drawn in the test so that one failure does not skip the remaining
    // rectangles.
    for (const PictureRect& rect : changes.Take()) drawn = DrawRect(dc, screen, rect) && drawn;
  }
  ReleaseDC(window_, dc);
  GdiFlush();
  redraw_ = false;
  lastFrame_ = now;
  if (drawn) {
    ++frames_;
    firstFrame_.FrameShown();
  }
}

SIZE Win32Video::SmallestWindow() const {
  return WindowSizeFor(window_, kScreenWidth, kScreenHeight);
}

void Win32Video::EnterFullScreen(bool primary) {
  HMONITOR monitor = primary ? MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)
                             : MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  SetWindowLongPtrW(window_, GWL_STYLE, kFullScreenStyle | WS_VISIBLE);
  const RECT& m = info.rcMonitor;
  // SWP_FRAMECHANGED makes the new style take effect on the frame.
  SetWindowPos(window_, nullptr, m.left, m.top, m.right - m.left, m.bottom - m.top,
               SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  fullScreen_ = true;
  Fit();
  ReadRefreshRate();
}

void Win32Video::ToggleFullScreen() {
  if (!fullScreen_) {
    EnterFullScreen(false);
    return;
  }
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& work = info.rcWork;
  // The style comes first: WindowSizeFor reads it back to add the right frame.
  SetWindowLongPtrW(window_, GWL_STYLE, kWindowStyle | WS_VISIBLE);
  const int scale = WindowScale(work.right - work.left, work.bottom - work.top);
  SIZE size = WindowSizeFor(window_, kScreenWidth * scale, kScreenHeight * scale);
  // Centred in the work area, but not above its top: with work.top 0 and 1040 rows, a window of
  // 1100 would start at -30 and is held at 0. size is captured by reference, so a second call uses
  // the corrected one.
  const auto place = [&] {
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - size.cx) / 2,
                 std::max(work.top, work.top + (work.bottom - work.top - size.cy) / 2), size.cx,
                 size.cy, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  };
  place();
  // A frame that takes other room than its style said (another DPI, a theme): once more, by
  // the client area it gave.
  RECT client{};
  GetClientRect(window_, &client);
  // A client area 1270 wide where 1280 was wanted gives 10, which widens the window by as much.
  const int wrongX = kScreenWidth * scale - (client.right - client.left);
  const int wrongY = kScreenHeight * scale - (client.bottom - client.top);
  if (wrongX != 0 || wrongY != 0) {
    size.cx += wrongX;
    size.cy += wrongY;
    place();
  }
  fullScreen_ = false;
  Fit();
  ReadRefreshRate();
}

}  // namespace drels
