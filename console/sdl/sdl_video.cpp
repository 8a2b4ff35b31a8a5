#include "console/sdl/sdl_video.h"

#include <algorithm>
#include <cstring>

#include "console/sdl/picture_fit.h"

namespace drels {
namespace {

constexpr int kFallbackRefreshHz = 60;

// The drivers SDL falls back to when it finds no screen: they open windows nobody sees.
bool IsInvisibleDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::uint32_t Argb(std::uint8_t colour) {
  return 0xFF000000u | kPalette[colour & 15];
}

}  // namespace

std::unique_ptr<SdlVideo> SdlVideo::Open(const std::string& title, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest-neighbour: sharp square pixels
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
  SDL_Window* window = SDL_CreateWindow(
      title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth, kScreenHeight,
      SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<SdlVideo> video(new SdlVideo(window, renderer));
  video->RestoreTexture();
  if (video->texture_ == nullptr) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return video;
}

SdlVideo::SdlVideo(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window),
      renderer_(renderer),
      shown_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0),
      argb_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0) {
  ReadRefreshRate();
}

SdlVideo::~SdlVideo() {
  SDL_StopTextInput();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlVideo::ReadRefreshRate() {
  SDL_DisplayMode mode{};
  int hz = kFallbackRefreshHz;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  framePeriod_ =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

void SdlVideo::RestoreTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  uploadAll_ = true;
  redraw_ = true;
}

void SdlVideo::ToggleFullScreen() {
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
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
  redraw_ = true;
}

bool SdlVideo::Changed(const Screen& screen) const {
  return redraw_ || uploadAll_ || screen.Generation() != generation_;
}

SdlVideo::Clock::time_point SdlVideo::NextFrameDue(const Screen& screen) const {
  return Changed(screen) ? lastFrame_ + framePeriod_ : Clock::time_point::max();
}

// Uploads the band of rows that differ from what the texture holds; after a quiet pass that
// is often a few rows of text or one worm's circles.
void SdlVideo::Upload(const Screen& screen) {
  int first = 0;
  int last = kScreenHeight - 1;
  if (!uploadAll_) {
    const auto rowDiffers = [&](int y) {
      return std::memcmp(screen.Row(y), &shown_[static_cast<std::size_t>(y) * kScreenWidth],
                         kScreenWidth) != 0;
    };
    while (first <= last && !rowDiffers(first)) ++first;
    while (last >= first && !rowDiffers(last)) --last;
    if (first > last) return;
  }
  const std::size_t begin = static_cast<std::size_t>(first) * kScreenWidth;
  const std::size_t end = static_cast<std::size_t>(last + 1) * kScreenWidth;
  std::memcpy(&shown_[begin], screen.Row(first), end - begin);
  std::transform(&shown_[begin], &shown_[0] + end, &argb_[begin], Argb);
  const SDL_Rect band{0, first, kScreenWidth, last - first + 1};
  if (SDL_UpdateTexture(texture_, &band, &argb_[begin], kScreenWidth * 4) == 0) {
    uploadAll_ = false;
  }
}

void SdlVideo::Present(const Screen& screen, Clock::time_point now) {
  if (texture_ == nullptr || !Changed(screen) || now < lastFrame_ + framePeriod_) return;
  Upload(screen);
  generation_ = screen.Generation();
  redraw_ = false;
  lastFrame_ = now;
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureRect fit = FitPicture(width, height);
  const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

}  // namespace drels
