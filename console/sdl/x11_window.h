#pragma once

#include <string>

namespace drels {

// Finds the X11 window to draw into on the display of $DISPLAY: the window `id`, or the root
// window when `id` is 0. False with the reason in `error` when there is no display or no such
// window. Asking the server for the tree of windows raises no X error for an id that names
// none, which Xlib's default handler would answer by ending the process.
bool FindX11Window(unsigned long id, unsigned long& window, std::string& error);

}  // namespace drels
