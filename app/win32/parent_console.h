#pragma once

#include <cstdio>

namespace drels {

// Where a Windows program prints what it prints and then ends.
struct ConsoleStreams {
  std::FILE* out;
  std::FILE* err;
};

// A Windows program (not a console program) has no console of its own, so what it prints goes
// nowhere unless its output is redirected. For the few things it prints and then ends (its
// usage, its version, a bad argument), this gives streams on the console of the program that
// started it, a command prompt, in place of the standard output and error where those are not
// redirected. Started from Explorer, a shortcut or the Screen Saver settings there is no such
// console: stdout and stderr as they are, and no console window opens. Output redirected to a
// file or a pipe stays there.
ConsoleStreams UseParentConsole();

}  // namespace drels
