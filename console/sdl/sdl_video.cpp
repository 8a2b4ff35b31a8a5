#include "console/sdl/sdl_video.h"

#include <cstring>

#include "console/kit/frame_period.h"
#include "console/kit/host_messages.h"
#include "console/kit/picture_fit.h"
#include "console/sdl/window_icon.h"
#include "console/sdl/x11_window.h"

namespace drels {
namespace {

// The drivers SDL falls back to when it finds no screen: they open windows nobody sees.
bool IsInvisibleDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether each colour of `format` is whole bytes of the pixel, as the filtered scaling averages
// the pixel's bytes apart.
bool ByteChannels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
         format.Rshift % 8 == 0 && format.Gshift % 8 == 0 && format.Bshift % 8 == 0;
}

}  // namespace

std::unique_ptr<SdlVideo> SdlVideo::Open(const std::string& title, std::string& error) {
  // SDL wakes its own waits by a message to the window on a second connection; sent just
  // before the window is destroyed at the end, the server may take it after, and the error
  // would reach Xlib's default handler, which ends the process with status 1 and the raw
  // request. Taken before SDL's video starts, as for a saver (see TakeX11Errors).
  TakeX11Errors();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  if (const char* driver = SDL_GetCurrentVideoDriver(); IsInvisibleDriver(driver)) {
    error = std::string("no display: SDL found only its invisible \"") + driver +
            "\" video driver (neither DISPLAY nor WAYLAND_DISPLAY names a usable display)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // On X11, SDL would otherwise put the window's pixels through an OpenGL renderer, which with
  // software rendering costs more memory and processor time than sending them as they are.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver != nullptr && std::strcmp(driver, "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_Window* window = SDL_CreateWindow(
      title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth, kScreenHeight,
      SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    error = CannotOpenWindow(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  DressWindow(window);
  std::unique_ptr<SdlVideo> video = Adopt(window, error);
  if (video) SDL_StartTextInput();
  return video;
}

std::unique_ptr<SdlVideo> SdlVideo::OpenInWindow(unsigned long windowId, std::string& error) {
  // The window is another program's: it can be destroyed at any moment. Taken before SDL's
  // video starts, so that SDL's own handler passes the errors on to ours, and gives ours back
  // when it ends, while it still reads the last errors of its connections.
  TakeX11Errors();
  // A window id is an X11 one, whatever SDL would pick by itself.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  unsigned long xWindow = 0;
  if (!FindX11Window(windowId, xWindow, error)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as for a window of our own
  SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(xWindow));
  if (window == nullptr) {
    error = CannotDrawInWindow(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  WatchX11Window(window);  // exposed and resized by its owner, as SDL's own windows are
  return Adopt(window, error);
}

std::unique_ptr<SdlVideo> SdlVideo::Adopt(SDL_Window* window, std::string& error) {
  std::unique_ptr<SdlVideo> video(new SdlVideo(window));
  video->strips_ = X11Strips::For(window);
  SDL_Surface* surface = nullptr;
  if (video->strips_ ? !video->PrepareStrips() : !video->Prepare(surface)) {
    error = CannotDrawInWindow(SDL_GetError());
    return nullptr;
  }
  SDL_ShowCursor(SDL_DISABLE);
  return video;
}

SdlVideo::SdlVideo(SDL_Window* window) : window_(window) {
  updated_.reserve(kScreenHeight / kChangedBandRows + 1);
  ReadRefreshRate();
}

SdlVideo::~SdlVideo() {
  strips_.reset();  // while the display it sends to is open
  SDL_StopTextInput();
  if (canvas_ != nullptr) SDL_FreeSurface(canvas_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlVideo::ReadRefreshRate() {
  SDL_DisplayMode mode{};
  int hz = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) hz = mode.refresh_rate;
  framePeriod_ = FramePeriod(hz);
}

void SdlVideo::ToggleFullScreen() {
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);  // SDL skips it full screen
    SDL_Rect area{0, 0, kScreenWidth, kScreenHeight};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0) SDL_GetDisplayUsableBounds(display, &area);
    const int scale = WindowScale(area.w, area.h);
    SDL_SetWindowSize(window_, kScreenWidth * scale, kScreenHeight * scale);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  ReadRefreshRate();
  Redraw();
}

bool SdlVideo::Changed(const PictureChanges& changes) const {
  return redraw_ || changes.Pending();
}

SdlVideo::Clock::time_point SdlVideo::NextFrameDue(const PictureChanges& changes) const {
  return Changed(changes) ? lastFrame_ + framePeriod_ : Clock::time_point::max();
}

bool SdlVideo::Prepare(SDL_Surface*& surface) {
  surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return false;
  if (surface == surface_ && surface->w == surfaceWidth_ && surface->h == surfaceHeight_) {
    return true;
  }
  // A new surface: the window was made or resized.
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  if (canvas_ != nullptr) SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
  if (surface->format->BytesPerPixel != 4) {
    canvas_ =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (canvas_ == nullptr) {
      surface_ = nullptr;
      return false;
    }
  }
  // The palette in the format of the pixels drawn into, mapped once for each new surface.
  const SDL_PixelFormat* format = (canvas_ != nullptr ? canvas_ : surface)->format;
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    colours_[i] = SDL_MapRGB(format, (kPalette[i] >> 16) & 0xFF, (kPalette[i] >> 8) & 0xFF,
                             kPalette[i] & 0xFF);
  }
  Fit(surface->w, surface->h, ByteChannels(*format));
  return true;
}

void SdlVideo::Fit(int width, int height, bool byteChannels) {
  const PictureRect fit = FitPicture(width, height);
  if (fit.width < kScreenWidth && byteChannels) {
    // Shrunk (a saver's preview, a small screen), filtered: nearest-neighbour would drop whole
    // rows and columns of the picture, and with them strokes of the letters.
    scaler_.SetScale(FillPicture(width, height));
  } else {
    scaler_.SetArea(fit);
  }
  redraw_ = true;
}

bool SdlVideo::PrepareStrips() {
  if (sized_) return true;
  int width = 0;
  int height = 0;
  if (!strips_->Size(width, height) || width <= 0 || height <= 0) return false;
  sized_ = true;
  if (width == surfaceWidth_ && height == surfaceHeight_) return true;
  surfaceWidth_ = width;
  surfaceHeight_ = height;
  colours_ = strips_->Colours();
  Fit(width, height, strips_->ByteChannels());
  return true;
}

void SdlVideo::PresentStrips(const Screen& screen, PictureChanges& changes) {
  const auto put = [this](const PictureRect& out, const std::uint8_t* pixels, int pitch) {
    strips_->Put(out, pixels, pitch);
  };
  if (redraw_) {
    // All of it, and the black around it.
    const PictureRect& a = scaler_.Area();
    const int right = a.x + a.width;
    const int bottom = a.y + a.height;
    strips_->Clear({0, 0, surfaceWidth_, a.y});
    strips_->Clear({0, bottom, surfaceWidth_, surfaceHeight_ - bottom});
    strips_->Clear({0, a.y, a.x, a.height});
    strips_->Clear({right, a.y, surfaceWidth_ - right, a.height});
    changes.ShowAllAgain();
  }
  for (const PictureRect& rect : changes.Take()) {
    painter_.Paint(scaler_, screen.Data(), rect, colours_, put);
  }
  strips_->Flush();
}

void SdlVideo::Draw(const Screen& screen, PictureChanges& changes, SDL_Surface* surface) {
  SDL_Surface* pixels = canvas_ != nullptr ? canvas_ : surface;
  PixelTarget target;
  target.pixels = static_cast<std::uint8_t*>(pixels->pixels);
  target.pitch = pixels->pitch;
  target.colours = colours_;
  updated_.clear();
  if (redraw_) {
    SDL_FillRect(pixels, nullptr, target.colours[0]);
    changes.ShowAllAgain();
    updated_.push_back(SDL_Rect{0, 0, surface->w, surface->h});
  }
  for (const PictureRect& rect : changes.Take()) {
    scaler_.Draw(screen.Data(), rect, target);
    if (!redraw_) {
      const PictureRect out = scaler_.OutputOf(rect);
      updated_.push_back(SDL_Rect{out.x, out.y, out.width, out.height});
    }
  }
  if (canvas_ != nullptr) {
    for (SDL_Rect rect : updated_) SDL_BlitSurface(canvas_, &rect, surface, &rect);
  }
}

void SdlVideo::Present(const Screen& screen, PictureChanges& changes, Clock::time_point now) {
  if (!Changed(changes) || now < lastFrame_ + framePeriod_) return;
  if (strips_) {
    if (!PrepareStrips()) return;
    PresentStrips(screen, changes);
    redraw_ = false;
    lastFrame_ = now;
    firstFrame_.FrameShown();
    return;
  }
  SDL_Surface* surface = nullptr;
  if (!Prepare(surface)) return;  // no pixels to draw into now (minimised): try again later
  const bool locked = SDL_MUSTLOCK(surface);
  if (locked && SDL_LockSurface(surface) != 0) return;
  Draw(screen, changes, surface);
  if (locked) SDL_UnlockSurface(surface);
  redraw_ = false;
  lastFrame_ = now;
  if (!updated_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, updated_.data(), static_cast<int>(updated_.size()));
  }
  firstFrame_.FrameShown();
}

}  // namespace drels
