#pragma once

#include <SDL.h>

#include <cstdint>

namespace drels {

// The program's icon (packaging/drels.svg), drawn at build time: kIconSize x kIconSize pixels,
// ARGB, row by row.
extern const int kIconSize;
extern const std::uint32_t kIconPixels[];

// What a user sees of the window besides the picture: the program's icon, and no size below
// the picture's own 640 x 480 (smaller, the text could not be read). SDL takes no smallest
// size for a full-screen window: leaving full screen sets it again.
void DressWindow(SDL_Window* window);

}  // namespace drels
