#pragma once

#include <string>

namespace drels {

// What a platform found out about the running program's own file, for the rule below.
struct ProgramFileFacts {
  std::string path;         // the file, as the platform names it (UTF-8)
  std::string unreadable;   // why it could not be looked at (no such file, ...); empty if it was
  bool regular = false;     // a plain file, not a directory or a device
  std::string notRunnable;  // why it may not be started (not executable); empty if it may
};

// The next world of the Dutch build is this very program started anew, whatever name the build
// gives it (a file of that name in the current directory could be anything), and its file must
// still be there and be a program: true when it is; else false with "PATH: reason" in `error`.
bool IsStartableProgramFile(const ProgramFileFacts& facts, std::string& error);

}  // namespace drels
