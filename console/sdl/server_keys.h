#pragma once

#include <SDL.h>

#include <optional>

#include "console/sdl/sdl_keys.h"

namespace drels {

// What an event of the window system that SDL passes on (SDL_SYSWMEVENT) says of a key press:
// for an X11 KeyPress, whether Num Lock was on and a third-level shift (AltGr) held, from the
// modifiers that the event itself carries, so that they are those of that very press. Nothing
// for any other event.
std::optional<ServerKeyState> ServerKeyStateOf(const SDL_SysWMmsg& message);

}  // namespace drels
