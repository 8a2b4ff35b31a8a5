#pragma once

#include <string>
#include <vector>

namespace drels {

// How the program was asked to run as a screen saver, by XScreenSaver's conventions for a
// saver program: -root draws on the root window, -window-id ID into the window ID (decimal or
// 0x hex), and the daemon names its own window in XSCREENSAVER_WINDOW, which -root then means.
// Each option may also be spelt with two dashes, as XScreenSaver's settings do.
// --help (-h) and --version ask for the usage or the version alone.
struct SaverOptions {
  bool help = false;
  bool version = false;
  bool screenSaver = false;
  unsigned long windowId = 0;  // 0: the root window
};

// Reads the program's arguments (without its name) and the value of XSCREENSAVER_WINDOW
// (nullptr when unset). Without either the program runs as itself. False with the reason in
// `error` for anything else, or for a window id that is no number. The arguments are read in
// order: --help or --version before anything wrong asks for that alone, whatever follows.
bool ReadSaverOptions(const std::vector<std::string>& args, const char* saverWindow,
                      SaverOptions& options, std::string& error);

}  // namespace drels
