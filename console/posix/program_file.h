#pragma once

#include <string>

namespace drels {

// The file of the running program (from /proc/self/exe), or the file that has taken its name
// since the start (a new version put in place), ready to be started: empty, with the reason in
// `error`, when there is none by that name (removed since the start) or it is not a program
// (not a regular file, or not executable).
std::string OwnProgramFile(std::string& error);

}  // namespace drels
