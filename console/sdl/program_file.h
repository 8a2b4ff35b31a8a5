#pragma once

#include <string>

namespace drels {

// The file of the running program (from /proc/self/exe), ready to be started: empty, with the
// reason in `error`, when it cannot be found or is not executable.
std::string OwnProgramFile(std::string& error);

// Replaces this process with the program file `path`, started without arguments in the same
// environment. Returns only when that failed, with the reason in `error`.
void ReplaceProcess(const std::string& path, std::string& error);

}  // namespace drels
