#include <cstdio>
#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "app/oversized_writes.h"

namespace {

constexpr const char* kUsage =
    "usage: drels_headless [--build en|nl] [--start HH:MM:SS] [--date MM-DD-YYYY]\n"
    "                      [--keys \"T:KEY T:KEY ...\"] [--until T] [--dir DIR]\n"
    "                      [--screenshot FILE.png] [--text FILE] [--trace FILE] [--wav FILE]\n"
    "                      [--gif FILE.gif [--gif-from T]]\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  drels::RunnerOptions options;
  std::string error;
  if (!drels::ParseRunnerArguments(args, options, error)) {
    std::fprintf(stderr, "drels_headless: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  drels::FailOversizedWrites();
  return drels::RunHeadless(options);
}
