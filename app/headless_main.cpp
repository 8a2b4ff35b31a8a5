#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "app/oversized_writes.h"

namespace {

constexpr const char* kUsage =
    "usage: drels_headless [--build en|nl] [--start HH:MM:SS] [--date MM-DD-YYYY]\n"
    "                      [--keys \"T:KEY T:KEY ...\"] [--until T] [--dir DIR]\n"
    "                      [--screenshot FILE.png] [--text FILE] [--trace FILE] [--wav FILE]\n"
    "                      [--gif FILE.gif [--gif-from T]]\n"
    "       drels_headless --help | --version\n";

constexpr const char* kDetails =
    "\n"
    "  --build     en (the default) or nl\n"
    "  --start     the clock's first reading (default 12:00:00)\n"
    "  --date      the first day (default 01-01-2000)\n"
    "  --keys      key presses at virtual seconds since the start (none by default)\n"
    "  --until     the run ends after T virtual seconds; without it a run lasts until the\n"
    "              program ends, at most 86400 virtual seconds (with --gif at most 600)\n"
    "  --dir       the program's directory, for DRELS.txt (default: the current one)\n"
    "  --gif-from  the GIF starts at virtual second T (default 0), before --until\n"
    "Captures go to the paths given: a file is replaced whole once the run is done (a link\n"
    "followed, its mode and owner kept); a device, a FIFO or /dev/stdout is written as the run\n"
    "goes. A file the shell would not write is refused, and so is DRELS.txt of the run.\n"
    "Exit status: 0 the run ended as asked, 1 a failure (its message says what),\n"
    "2 bad arguments (one file for two captures, or DRELS.txt).\n";

// What --help and --version print goes to stdout, which may be a closed pipe or a full disk.
int Flushed() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "drels_headless: cannot write to the standard output: %s\n",
               std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  drels::RunnerOptions options;
  std::string error;
  if (!drels::ParseRunnerArguments(args, options, error)) {
    std::fprintf(stderr, "drels_headless: %s\n%s(--help says more)\n", error.c_str(), kUsage);
    return 2;
  }
  // Written to a pipe that went away, the usage fails as a write, with its message.
  std::signal(SIGPIPE, SIG_IGN);
  if (options.help) {
    std::fputs(kUsage, stdout);
    std::fputs(kDetails, stdout);
    return Flushed();
  }
  if (options.version) {
    std::printf("drels_headless (DRELs) %s\n", DRELS_VERSION);
    return Flushed();
  }
  drels::FailOversizedWrites();
  // A capture piped to a reader that went away fails as a write, with its message, instead of
  // ending the run by SIGPIPE (set above).
  return drels::RunHeadless(options);
}
