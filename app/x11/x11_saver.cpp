/*
 * Reads the command line and XSCREENSAVER_WINDOW into options, then either prints and returns or
 * runs the unattended build on an X11Host in the chosen window. Errors go to stderr with the usage
 * and status 2, while text that was asked for goes to stdout and has its delivery checked.
 */
#include "app/x11/x11_saver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/oversized_writes.h"
#include "app/run_on_host.h"
#include "app/saver_options.h"
#include "builds/build.h"
#include "console/x11/x11_host.h"

namespace drels {
namespace {

void PrintUsage(std::FILE* to, const char* name) {
  // Lines the second row up under the first: 7 characters of "usage: " and 16 from the space
  // before -root up to its description make 23, so a 7-letter name gives 30 spaces.
  const int indent = static_cast<int>(std::strlen(name)) + 23;
  std::fprintf(to,
               "usage: %s -root          on the root window (or in the window that\n"
               "%*sXSCREENSAVER_WINDOW names)\n"
               "       %s -window-id ID  in the X11 window ID (decimal or 0x hex)\n"
               "       %s --help         this text\n"
               "       %s --version      the program's version\n"
               "The screen saver of DRELs, for XScreenSaver. Each option may be spelt with one\n"
               "dash or two. Exit status: 0 the window destroyed, 1 failed, 2 bad arguments,\n"
               "130 stopped (SIGINT, SIGTERM, SIGHUP).\n",
               name, indent, "", name, name, name);
}

// What --help and --version print goes to stdout, which may be a closed pipe or a full disk.
int Flushed(const char* name) {
  // A write that failed earlier can leave nothing to flush, so the stream's error flag is checked
  // too.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "%s: cannot write to the standard output: %s\n", name, std::strerror(errno));
  return 1;
}

}  // namespace

int RunX11Saver(const Build& build, const char* programName, int argc, char** argv) {
  // With argc 0 there is no name to skip, and the range stays empty instead of starting past its
  // end.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  SaverOptions saver;
  std::string error;
  if (!ReadSaverOptions(args, std::getenv("XSCREENSAVER_WINDOW"), saver, error) ||
      (!saver.help && !saver.version && !saver.screenSaver)) {
    // Still empty when the options could be read but name no window; a message from the reader is
    // kept.
    if (error.empty()) error = "no window to draw in: -root or -window-id ID";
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
  FailOversizedWrites();
  const unsigned long windowId = saver.windowId;
  return RunOnHost<X11Host>(
      UnattendedOf(build), programName,
      [windowId, programName](std::string& e) { return X11Host::Open(windowId, programName, e); });
}

}  // namespace drels
