/*
 * Sets the window's icon and smallest size; if the icon's surface cannot be made, the window goes
 * without one.
 */
#include "console/sdl/window_icon.h"

#include "console/screen.h"

namespace drels {

void DressWindow(SDL_Window* window) {
  // The surface borrows kIconPixels, so freeing it leaves the array alone.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(kIconPixels), kIconSize, kIconSize, 32,
      kIconSize * static_cast<int>(sizeof kIconPixels[0]), SDL_PIXELFORMAT_ARGB8888);
  if (icon != nullptr) {
    SDL_SetWindowIcon(window, icon);  // SDL keeps a copy
    SDL_FreeSurface(icon);
  }
  SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
}

}  // namespace drels
