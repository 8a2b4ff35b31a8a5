#pragma once

#include <string>

#include "console/kit/program_file.h"

namespace drels {

// What the system says of the running program's file (from /proc/self/exe), or of the file that
// has taken its name since the start (a new version put in place).
ProgramFileFacts ReadOwnProgramFile();

// That file, ready to be started: empty, with the reason in `error`, when there is none by that
// name (removed since the start) or it is not a program (IsStartableProgramFile).
std::string OwnProgramFile(std::string& error);

}  // namespace drels
