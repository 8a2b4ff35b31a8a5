#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace drels {

// How Windows starts a program as a screen saver. A .scr file is started with /s to run full
// screen, /p HWND to draw into the preview of the Screen Saver settings, /c (or /c:HWND, whose
// window owns the settings box) to show its settings, and with nothing to show its settings
// too. The number may follow the letter after a colon or as the next argument; the letter may
// be either case and follow "/" or "-". The .exe files take the same arguments, and run as the
// program itself without any. "/?", -h and --help ask for the usage, --version for the version,
// whatever follows.
struct WindowsSaverOptions {
  enum class Mode : std::uint8_t { Program, FullScreen, Preview, Settings, Help, Version };
  Mode mode = Mode::Program;
  // Preview: the window to draw into. Settings: the window that owns the settings box, 0 when
  // none was named.
  std::uint64_t window = 0;
};

// Reads the program's arguments (without its name); `saverFile` when it was started as a .scr
// file. False with the reason in `error` for anything else, a window that is no number above
// 0, or an argument after those that were understood.
bool ReadWindowsSaverOptions(const std::vector<std::string>& args, bool saverFile,
                             WindowsSaverOptions& options, std::string& error);

}  // namespace drels
