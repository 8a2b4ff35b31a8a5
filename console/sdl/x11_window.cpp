#include "console/sdl/x11_window.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace drels {
namespace {

// Whether `id` is `under` or one of its descendants.
bool InTree(Display* display, Window under, Window id) {
  if (under == id) return true;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) return false;
  const std::vector<Window> all(children, children + count);
  if (children != nullptr) XFree(children);
  for (Window child : all) {
    if (InTree(display, child, id)) return true;
  }
  return false;
}

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

}  // namespace

bool FindX11Window(unsigned long id, unsigned long& window, std::string& error) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    error = std::string("no display: cannot open the X display ") +
            (name != nullptr && *name != '\0' ? name : "(DISPLAY is not set)");
    return false;
  }
  bool found = false;
  if (id == 0) {
    window = DefaultRootWindow(display);
    found = true;
  } else {
    for (int screen = 0; !found && screen < ScreenCount(display); ++screen) {
      found = InTree(display, RootWindow(display, screen), id);
    }
    if (found) {
      window = id;
    } else {
      error = "no window " + Hex(id) + " (" + std::to_string(id) + ") on the X display " +
              DisplayString(display);
    }
  }
  XCloseDisplay(display);
  return found;
}

}  // namespace drels
