#include "app/screen_saver.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "app/saver_options.h"
#include "builds/build.h"
#include "console/sdl/sdl_host.h"

namespace drels {
namespace {

// World after world in the saver's window, unattended, until the daemon ends it (SIGTERM).
int RunScreenSaver(const Build& build, const char* programName, unsigned long windowId) {
  return RunOnSdlHost(UnattendedOf(build), programName,
                      [windowId, programName](std::string& error) {
                        return SdlHost::OpenInWindow(windowId, programName, error);
                      });
}

}  // namespace

int RunDesktopOrSaver(const Build& build, const char* programName, int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  SaverOptions saver;
  std::string error;
  if (!ReadSaverOptions(args, std::getenv("XSCREENSAVER_WINDOW"), saver, error)) {
    std::fprintf(stderr,
                 "%s: %s\nusage: %s               the program\n"
                 "       %s -root         as a screen saver, on the root window\n"
                 "       %s -window-id ID as a screen saver, in window ID (decimal or 0x hex)\n",
                 programName, error.c_str(), programName, programName, programName);
    return 2;
  }
  if (saver.screenSaver) return RunScreenSaver(build, programName, saver.windowId);
  return RunDesktopProgram(build, programName);
}

}  // namespace drels
