#pragma once

namespace drels {

struct Build;

// The main() of a Windows program: the program itself in its window, or, by the arguments
// Windows gives a screen saver (see windows_saver_options.h), the screen saver full screen, in
// the preview of the Screen Saver settings, or its settings box. `saverFile` when the file is
// a .scr, which started bare shows its settings. Bad arguments: a message and status 2.
int RunWindowsProgram(const Build& build, const char* programName, bool saverFile);

}  // namespace drels
