#pragma once

namespace drels {

struct Build;

// The screen saver program's main(): the build world after world, unattended, in the window
// that XScreenSaver's options or XSCREENSAVER_WINDOW name (see saver_options.h), on Xlib alone.
// Without a window to draw in, or with bad arguments: a message and status 2.
int RunX11Saver(const Build& build, const char* programName, int argc, char** argv);

}  // namespace drels
