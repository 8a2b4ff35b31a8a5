#pragma once

namespace drels {

struct Build;

// The program's main(): as itself on the desktop, or as a screen saver when the arguments or
// XSCREENSAVER_WINDOW say so (see saver_options.h). Bad arguments: a message and status 2.
int RunDesktopOrSaver(const Build& build, const char* programName, int argc, char** argv);

}  // namespace drels
