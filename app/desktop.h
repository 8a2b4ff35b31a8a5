#pragma once

namespace drels {

struct Build;

// Runs a build on the desktop: opens the full-screen window, runs world after world, and
// returns the program's exit status.
int RunDesktopProgram(const Build& build, const char* programName);

}  // namespace drels
