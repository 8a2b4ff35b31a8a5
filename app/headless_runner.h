#pragma once

#include <string>
#include <utility>
#include <vector>

namespace drels {

struct RunnerOptions {
  bool help = false;     // --help: print the usage and run nothing
  bool version = false;  // --version: print the version and run nothing
  bool dutch = false;
  double startTimeOfDay = 12 * 3600.0;
  int month = 1, day = 1, year = 2000;
  std::vector<std::pair<double, std::string>> keys;  // virtual seconds, key text
  double until = 86400.0;                            // the run's end, at the latest; see kGifUntil
  bool untilGiven = false;                           // --until was given
  std::string dir;
  std::string screenshot, text, trace, wav;
  std::string gif;     // the run as an animated GIF
  double gifFrom = 0;  // from this virtual second on
};

// Without --until a run lasts until the program ends, at most a virtual day; with --gif, at most
// this many virtual seconds, so that a GIF of a day (a file of gigabytes) is only had by asking.
inline constexpr double kLongestRun = 86400.0;
inline constexpr double kGifUntil = 600.0;

// Reads the runner's flags. False, with the reason in `error`, for bad arguments: a value a
// flag does not take, one path for two captures, --gif-from without --gif or not before the
// run's end.
bool ParseRunnerArguments(const std::vector<std::string>& args, RunnerOptions& options,
                          std::string& error);

// The key text for a key name of --keys ("F1", "Up", "Enter", "Plus", "x", ...); false when
// the name is unknown.
bool KeyTextForName(const std::string& name, std::string& keyText);

// `text` in quotes as a terminal message shows it: control characters written as \n, \t or \xHH,
// and a value longer than two lines cut, with the number of bytes left out.
std::string Quoted(const std::string& text);

// Runs the program on the headless host and writes the captures asked for. Every capture's file
// is opened before the run. Returns the exit status: 0 when the run ended as asked, 1 when the
// program ended with its message after a failure or a capture could not be written (or opened:
// then nothing runs), 2 when two capture paths name one file or a capture names the statistics
// file of the run's directory.
int RunHeadless(const RunnerOptions& options);

}  // namespace drels
