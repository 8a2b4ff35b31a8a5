#pragma once

#include <string>

namespace drels {

// The file of the running program (from /proc/self/exe), ready to be started: empty, with the
// reason in `error`, when it cannot be found (removed since the start) or is not executable.
std::string OwnProgramFile(std::string& error);

}  // namespace drels
