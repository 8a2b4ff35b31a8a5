#pragma once

namespace drels {

struct Build;

// Runs a build in the web page: world after world on the page's canvas, and returns the
// program's exit status when it ends.
int RunWebProgram(const Build& build, const char* programName);

}  // namespace drels
