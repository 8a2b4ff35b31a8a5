#pragma once

#include <string>

namespace drels {

// The screen saver program of `programName` ("drels_e-saver" for drels_e), which draws on Xlib
// alone: beside the running program, else, for a program that runs from the folder the package
// installs it in (`installedFolder`), in XScreenSaver's folder of savers where the package
// installs its saver (`hacksFolder`): a program built in a tree never runs a saver of another
// build that a package installed. Empty when none can be run.
std::string FindSaverProgram(const std::string& programName, const std::string& hacksFolder,
                             const std::string& installedFolder);

// Runs `saver` in place of this process with the program's arguments `argv` (its name first),
// so that a saver started by the desktop program's name maps none of the desktop's libraries.
// Returns only when it cannot, with the reason in `error`.
void BecomeSaverProgram(const std::string& saver, char** argv, std::string& error);

}  // namespace drels
