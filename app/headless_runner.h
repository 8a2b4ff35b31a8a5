#pragma once

#include <string>
#include <utility>
#include <vector>

namespace drels {

struct RunnerOptions {
  bool help = false;  // --help: print the usage and run nothing
  bool dutch = false;
  double startTimeOfDay = 12 * 3600.0;
  int month = 1, day = 1, year = 2000;
  std::vector<std::pair<double, std::string>> keys;  // virtual seconds, key text
  double until = 86400.0;
  std::string dir;
  std::string screenshot, text, trace, wav;
  std::string gif;     // the run as an animated GIF
  double gifFrom = 0;  // from this virtual second on
};

// Reads the runner's flags. False, with the reason in `error`, for bad arguments.
bool ParseRunnerArguments(const std::vector<std::string>& args, RunnerOptions& options,
                          std::string& error);

// The key text for a key name of --keys ("F1", "Up", "Enter", "Plus", "x", ...); false when
// the name is unknown.
bool KeyTextForName(const std::string& name, std::string& keyText);

// Runs the program on the headless host and writes the captures asked for. Returns the exit
// status: 0 when the run ended as asked, 1 when the program ended with its message after a
// failure or a capture could not be written.
int RunHeadless(const RunnerOptions& options);

}  // namespace drels
