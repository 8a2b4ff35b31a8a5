#include "app/screen_saver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "app/saver_options.h"
#include "app/saver_program.h"
#include "builds/build.h"
#include "console/sdl/sdl_host.h"

namespace drels {
namespace {

// World after world in the saver's window, unattended, until the daemon ends it (SIGTERM):
// by the saver program on Xlib alone where it is installed, which maps a tenth of the desktop's
// libraries and starts sooner; else on the desktop host.
int RunScreenSaver(const Build& build, const char* programName, unsigned long windowId,
                   char** argv) {
  if (const std::string saver =
          FindSaverProgram(programName, DRELS_HACKS_FOLDER, DRELS_INSTALLED_FOLDER);
      !saver.empty()) {
    std::string error;
    BecomeSaverProgram(saver, argv, error);
    std::fprintf(stderr, "%s: cannot start %s: %s; drawing on its own\n", programName,
                 saver.c_str(), error.c_str());
  }
  return RunOnSdlHost(UnattendedOf(build), programName,
                      [windowId, programName](std::string& error) {
                        return SdlHost::OpenInWindow(windowId, programName, error);
                      });
}

void PrintUsage(std::FILE* to, const char* name) {
  // The lines that go on under the first ones' descriptions.
  const int indent = static_cast<int>(std::strlen(name)) + 23;
  std::fprintf(to,
               "usage: %s                the program, full screen\n"
               "       %s -root          as a screen saver, on the root window (or in the\n"
               "%*swindow that XSCREENSAVER_WINDOW names)\n"
               "       %s -window-id ID  as a screen saver, in the X11 window ID (decimal\n"
               "%*sor 0x hex)\n"
               "       %s --help         this text\n"
               "       %s --version      the program's version\n"
               "Each option may be spelt with one dash or two. Exit status: 0 stopped (Enter,\n"
               "the window closed or destroyed), 1 failed, 2 bad arguments, 130 interrupted\n"
               "(Ctrl+C, Ctrl+Break, SIGINT, SIGTERM).\n",
               name, name, indent, "", name, indent, "", name, name);
}

// What --help and --version print goes to stdout, which may be a closed pipe or a full disk.
int Flushed(const char* name) {
  // Output is buffered, so a failed write may not show until the flush. ferror adds a failure from
  // an earlier write that the flush itself would not report.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "%s: cannot write to the standard output: %s\n", name, std::strerror(errno));
  return 1;
}

}  // namespace

int RunDesktopOrSaver(const Build& build, const char* programName, int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  SaverOptions saver;
  std::string error;
  if (!ReadSaverOptions(args, std::getenv("XSCREENSAVER_WINDOW"), saver, error)) {
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    PrintUsage(stderr, programName);
    return 2;
  }
  if (saver.help) {
    PrintUsage(stdout, programName);
    return Flushed(programName);
  }
  if (saver.version) {
    std::printf("%s (DRELs) %s\n", programName, DRELS_VERSION);
    return Flushed(programName);
  }
  if (saver.screenSaver) return RunScreenSaver(build, programName, saver.windowId, argv);
  return RunDesktopProgram(build, programName);
}

}  // namespace drels
