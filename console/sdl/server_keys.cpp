#include "console/sdl/server_keys.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace drels {

std::optional<ServerKeyState> ServerKeyStateOf(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& event = message.msg.x11.event;
  if (event.type != KeyPress) return std::nullopt;
  // The modifiers that the layout binds to Num Lock and to the third-level shift (Mod2 and
  // Mod5 as a rule), from the map of the keyboard that Xlib keeps.
  Display* display = event.xkey.display;
  const unsigned int state = event.xkey.state;
  ServerKeyState key;
  key.numLock = (state & XkbKeysymToModifiers(display, XK_Num_Lock)) != 0;
  key.altGr = (state & XkbKeysymToModifiers(display, XK_ISO_Level3_Shift)) != 0;
  return key;
}

}  // namespace drels
