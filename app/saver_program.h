#pragma once

#include <string>

namespace drels {

// The screen saver program of `programName` ("drels_e-saver" for drels_e), which draws on Xlib
// alone: beside the running program, else in XScreenSaver's folder of savers where the package
// installs it (`hacksFolder`). Empty when neither holds one that can be run.
std::string FindSaverProgram(const std::string& programName, const std::string& hacksFolder);

// Runs `saver` in place of this process with the program's arguments `argv` (its name first),
// so that a saver started by the desktop program's name maps none of the desktop's libraries.
// Returns only when it cannot, with the reason in `error`.
void BecomeSaverProgram(const std::string& saver, char** argv, std::string& error);

}  // namespace drels
