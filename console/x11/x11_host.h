#pragma once

#include <memory>
#include <string>

#include "console/kit/kit_host.h"

namespace drels {

// The screen saver's host on Xlib alone: it draws into an X11 window (the root window, or the
// one XScreenSaver or a settings dialog gives), following its exposures and size, reads no keys
// (the daemon owns the keyboard) and sounds nothing, with the same timing as the desktop. A
// signal (SIGINT, SIGTERM, SIGHUP) ends it with status 130 and no message, since its daemon
// stops it so as a rule and keeps its stderr; the window destroyed under it, with status 0 and a
// line that says so; any other X error, with status 1 and the error named; a broken connection
// to the display, with status 1 and a line that says so. Only this folder includes Xlib.
class X11Host : public KitHost {
 public:
  // Draws into the window `windowId`, the root window when 0. Without a display or such a
  // window: nullptr and the reason in `error`. `name` is the program's, before its lines.
  static std::unique_ptr<X11Host> Open(unsigned long windowId, const std::string& name,
                                       std::string& error);
};

}  // namespace drels
