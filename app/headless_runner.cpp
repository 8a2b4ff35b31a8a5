/*
 * Turns command-line flags into a checked set of options, then plays the program on a host with a
 * virtual clock and writes the captures asked for. Parsing goes flag by flag, and what depends on
 * several flags together is checked after the last one, so their order does not matter there. The
 * run opens its capture files, enters the run's directory, compares the files with the statistics
 * file, and only then starts the program. The GIF is fed frame by frame during the run, while the
 * other captures are written from the host and console afterwards.
 */
#include "app/headless_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "builds/build.h"
#include "console/console.h"
#include "console/headless/atomic_file.h"
#include "console/headless/gif_capture.h"
#include "console/headless/headless_host.h"
#include "console/keys.h"
#include "console/printable.h"
#include "program/run_program.h"

namespace drels {
namespace {

// The file each world's record is appended to, in the run's directory.
constexpr const char* kStatisticsFile = "DRELS.txt";

// The number must fill the whole text: "12x" stops from_chars before the end and is refused.
// from_chars also reads "inf" and "nan", which isfinite turns away. A refused text may still have
// changed `value`: "-5" stores -5 and returns false.
bool ParseSeconds(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && std::isfinite(value) && value >= 0;
}

// Digits only: from_chars would also take a minus, and "-0" is no field of a time or a date.
bool ParseInt(const std::string& text, int& value) {
  if (text.find_first_not_of("0123456789") != std::string::npos) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A number too large for an int comes back as an error code, so it is refused, not wrapped.
  return ec == std::errc{} && ptr == end && !text.empty();
}

// Splits "a<sep>b<sep>c" into exactly three whole numbers of the given widths.
bool ParseThree(const std::string& text, char sep, const int (&widths)[3], int (&out)[3]) {
  std::size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    // The third part runs to the end of the text, so a surplus field lands in it and fails the
    // width: "12:00:00:00" leaves "00:00", five characters where two are due.
    std::size_t next = i < 2 ? text.find(sep, pos) : text.size();
    if (next == std::string::npos) return false;
    std::string part = text.substr(pos, next - pos);
    if (static_cast<int>(part.size()) != widths[i] || !ParseInt(part, out[i])) return false;
    pos = next + 1;
  }
  return true;
}

// "09:30:05" gives 9 * 3600 + 30 * 60 + 5 = 34205 seconds since midnight. `seconds` is written
// only once all three fields are in range.
bool ParseTimeOfDay(const std::string& text, double& seconds) {
  int hms[3];
  if (!ParseThree(text, ':', {2, 2, 2}, hms)) return false;
  if (hms[0] > 23 || hms[1] > 59 || hms[2] > 59 || hms[0] < 0 || hms[1] < 0 || hms[2] < 0) {
    return false;
  }
  seconds = hms[0] * 3600.0 + hms[1] * 60.0 + hms[2];
  return true;
}

bool IsLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The results are copied out only when the whole date holds, so a refused date leaves the caller's
// month, day and year as they were.
bool ParseDate(const std::string& text, int& month, int& day, int& year) {
  int mdy[3];
  if (!ParseThree(text, '-', {2, 2, 4}, mdy)) return false;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be in range before it indexes kDays below.
  if (mdy[0] < 1 || mdy[0] > 12 || mdy[2] < 1) return false;
  // 02-29-2000 passes, as 2000 divides by 400 and February gets 28 + 1 days; 02-29-1900 fails with
  // 28.
  int days = kDays[mdy[0] - 1] + (mdy[0] == 2 && IsLeapYear(mdy[2]) ? 1 : 0);
  if (mdy[1] < 1 || mdy[1] > days) return false;
  month = mdy[0];
  day = mdy[1];
  year = mdy[2];
  return true;
}

// Appends one pair for each press, in the order written and not sorted by time. Blanks may be
// doubled, and a text of blanks alone adds nothing. Presses read before a bad one stay in
// options.keys.
bool ParseKeys(const std::string& text, RunnerOptions& options, std::string& error) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(pos, end - pos);
    // A single space cannot stand in a blank-separated list: "Space" names it.
    std::size_t colon = item.find(':');
    double at = 0;
    std::string keyText;
    // The split is at the first colon, so the colon key itself can be pressed: "3::" is the key
    // ":" at second 3.
    if (colon == std::string::npos || !ParseSeconds(item.substr(0, colon), at) ||
        !KeyTextForName(item.substr(colon + 1), keyText)) {
      error = "bad key press " + Quoted(item) + " (expected T:KEY, e.g. 45:F5)";
      return false;
    }
    options.keys.emplace_back(at, keyText);
    pos = end;
  }
  return true;
}

// What a flag takes, for the message that refuses a value.
std::string ExpectedValue(const std::string& flag) {
  static const std::map<std::string, std::string> kExpected = {
      {"--build", "en or nl"},
      {"--start", "HH:MM:SS, from 00:00:00 to 23:59:59"},
      {"--date", "MM-DD-YYYY, a day of the calendar from year 1 on"},
      {"--until", "virtual seconds from 0 to 86400"},
      {"--gif-from", "virtual seconds from 0 to 86400"}};
  // A flag without an entry gets an empty string, and the message then ends after the flag's name.
  const auto it = kExpected.find(flag);
  return it == kExpected.end() ? "" : " (expected " + it->second + ")";
}

// %g drops trailing zeros, so 600.0 reads "600" and 0.5 reads "0.5".
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// The path as spelled, without its "." components and doubled slashes; ".." stays, as what it
// leads back to depends on the links before it.
std::string Spelled(const std::string& path) {
  std::string result = !path.empty() && path[0] == '/' ? "/" : "";
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(pos, slash - pos);
    if (!part.empty() && part != ".") {
      // The slash goes in front of a part, never after it, so a trailing one disappears:
      // "./out//a.png" and "out/a.png/" both become "out/a.png". After the root "/" no second one
      // is added.
      if (!result.empty() && result.back() != '/') result += '/';
      result += part;
    }
    pos = slash + 1;
  }
  return result;
}

// The captures as a whole: no path for two of them, and a GIF of some time. (Two spellings of
// one file are found when the files are opened.)
bool CheckCaptures(RunnerOptions& options, bool gifFromGiven, std::string& error) {
  const std::pair<const char*, const std::string*> captures[] = {
      {"--screenshot", &options.screenshot},
      {"--text", &options.text},
      {"--trace", &options.trace},
      {"--wav", &options.wav},
      {"--gif", &options.gif}};
  for (std::size_t i = 0; i < std::size(captures); ++i) {
    for (std::size_t j = i + 1; j < std::size(captures); ++j) {
      const std::string& a = *captures[i].second;
      const std::string& b = *captures[j].second;
      // An empty path means the capture was not asked for, and two of those are no clash.
      if (a.empty() || b.empty()) continue;
      if (Spelled(a) == Spelled(b)) {
        error = std::string(captures[i].first) + " and " + captures[j].first + " name one file, " +
                Printable(b) + ": each capture needs a file of its own";
        return false;
      }
    }
  }
  if (options.gif.empty()) {
    if (gifFromGiven) {
      error = "--gif-from needs --gif (the file of the GIF it starts)";
      return false;
    }
    return true;
  }
  // The shorter end must be set before the comparison below: --gif-from 700 alone is measured
  // against 600 and refused, while with --until 800 it is accepted.
  if (!options.untilGiven) options.until = std::min(options.until, kGifUntil);
  if (options.gifFrom >= options.until) {
    error = "--gif-from " + Seconds(options.gifFrom) + " is not before the end of the run (" +
            Seconds(options.until) + " virtual seconds" +
            (options.untilGiven ? "" : ", as a run with --gif lasts without --until") + ")";
    return false;
  }
  return true;
}

// This list and the branches of ParseRunnerArguments must agree: a flag missing here is refused as
// unknown, and one without a branch there would have its value swallowed without effect.
bool TakesValue(const std::string& flag) {
  static constexpr std::string_view kFlags[] = {"--build", "--start", "--date",       "--keys",
                                                "--until", "--dir",   "--screenshot", "--text",
                                                "--trace", "--wav",   "--gif",        "--gif-from"};
  return std::find(std::begin(kFlags), std::end(kFlags), flag) != std::end(kFlags);
}

}  // namespace

std::string Quoted(const std::string& text) {
  constexpr std::size_t kLongest = 160;  // two lines of a terminal
  std::size_t left = 0;
  const std::string shown = "\"" + Printable(text, kLongest, &left) + "\"";
  return left == 0 ? shown : shown + " (and " + std::to_string(left) + " bytes more)";
}

// Names are matched with their case, so "F1" is a key and "f1" is refused. `keyText` is left alone
// when the name is unknown.
bool KeyTextForName(const std::string& name, std::string& keyText) {
  static const std::map<std::string, std::string_view> kNames = {
      {"F1", key::F1},       {"F2", key::F2},        {"F3", key::F3},       {"F4", key::F4},
      {"F5", key::F5},       {"F6", key::F6},        {"F7", key::F7},       {"F8", key::F8},
      {"F9", key::F9},       {"F10", key::F10},      {"F11", key::F11},     {"F12", key::F12},
      {"Up", key::Up},       {"Down", key::Down},    {"Left", key::Left},   {"Right", key::Right},
      {"Enter", key::Enter}, {"Esc", key::Escape},   {"Space", key::Space}, {"Plus", key::Plus},
      {"Minus", key::Minus}, {"Period", key::Period}};
  if (auto it = kNames.find(name); it != kNames.end()) {
    keyText = std::string(it->second);
    return true;
  }
  // Any other single printable ASCII character, '!' to '~', stands for itself. A name of another
  // length becomes 0 and fails the range test, and the unsigned type keeps bytes from 0x80 up from
  // turning negative.
  unsigned char c = name.size() == 1 ? static_cast<unsigned char>(name[0]) : 0;
  if (c > ' ' && c < 0x7f) {
    keyText = name;
    return true;
  }
  return false;
}

// Reads from left to right and stops at the first bad argument, with the options before it already
// set. A flag given twice takes its last value, except --keys, whose presses add up.
bool ParseRunnerArguments(const std::vector<std::string>& args, RunnerOptions& options,
                          std::string& error) {
  bool gifFromGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // The loop goes on after --help and --version, so a bad argument behind them is still an
    // error.
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    if (flag == "--version") {
      options.version = true;
      continue;
    }
    if (!TakesValue(flag)) {
      error = flag.rfind("-", 0) == 0 ? "unknown option " + Quoted(flag)
                                      : "unexpected argument " + Quoted(flag);
      return false;
    }
    if (i + 1 >= args.size()) {
      error = "missing value after " + flag;
      return false;
    }
    // The next argument is taken as the value whatever it looks like: "--text --trace" names a
    // file "--trace".
    const std::string& value = args[++i];
    bool ok = true;
    if (flag == "--build") {
      ok = value == "en" || value == "nl";
      options.dutch = value == "nl";
    } else if (flag == "--start") {
      ok = ParseTimeOfDay(value, options.startTimeOfDay);
    } else if (flag == "--date") {
      ok = ParseDate(value, options.month, options.day, options.year);
    } else if (flag == "--keys") {
      // ParseKeys has already named the one bad press, which says more than the general message
      // below, so its error is passed on as it is.
      if (!ParseKeys(value, options, error)) return false;
    } else if (flag == "--until") {
      ok = ParseSeconds(value, options.until) && options.until <= kLongestRun;
      options.untilGiven = true;
    } else if (flag == "--dir") {
      ok = !value.empty();
      options.dir = value;
    } else if (flag == "--screenshot") {
      options.screenshot = value;
    } else if (flag == "--text") {
      options.text = value;
    } else if (flag == "--trace") {
      options.trace = value;
    } else if (flag == "--wav") {
      options.wav = value;
    } else if (flag == "--gif") {
      options.gif = value;
    } else if (flag == "--gif-from") {
      ok = ParseSeconds(value, options.gifFrom) && options.gifFrom <= kLongestRun;
      gifFromGiven = true;
    }
    // RunHeadless reads an empty path as a capture not wanted, so an empty value is refused here
    // instead of being silently ignored. For --keys it simply means no presses.
    if (!ok || (value.empty() && flag != "--keys")) {
      error = "bad value " + Quoted(value) + " for " + flag + ExpectedValue(flag);
      return false;
    }
  }
  // Nothing will run, so the captures need not fit together.
  if (options.help || options.version) return true;
  return CheckCaptures(options, gifFromGiven, error);
}

int RunHeadless(const RunnerOptions& options) {
  HeadlessOptions hostOptions;
  hostOptions.startTimeOfDay = options.startTimeOfDay;
  hostOptions.date = CalendarDate{options.month, options.day, options.year};
  hostOptions.stopAfter = options.until;
  hostOptions.keepTrace = !options.trace.empty();
  hostOptions.keepAudio = !options.wav.empty();

  // Made before the files it guards, and gone after them: a signal that ends the run leaves no
  // temporary file of theirs behind.
  SignalCleanup cleanup;
  // `path` refers into `options` and is not a copy; when it is empty, `file` is never opened.
  struct Capture {
    const char* flag;
    const std::string& path;
    AtomicFile file;
  };
  Capture screenshot{"--screenshot", options.screenshot, AtomicFile(&cleanup)};
  Capture text{"--text", options.text, AtomicFile(&cleanup)};
  Capture trace{"--trace", options.trace, AtomicFile(&cleanup)};
  Capture wav{"--wav", options.wav, AtomicFile(&cleanup)};
  Capture gif{"--gif", options.gif, AtomicFile(&cleanup)};
  Capture* captures[] = {&screenshot, &text, &trace, &wav, &gif};
  // Every capture is opened before the run (and before --dir: paths are the caller's), so a
  // path that cannot be written fails at once, not after the whole run.
  std::string error;
  for (Capture* capture : captures) {
    if (capture->path.empty()) continue;
    if (!capture->file.Open(capture->path, error)) {
      std::fprintf(stderr, "drels_headless: %s\n", error.c_str());
      return 1;
    }
    // Only captures earlier in the array are compared, since the later ones are not open yet; each
    // pair is still met once, when its second file opens.
    for (Capture* other : captures) {
      if (other == capture) break;
      if (!other->path.empty() && !other->file.Identity().empty() &&
          other->file.Identity() == capture->file.Identity()) {
        std::fprintf(stderr,
                     "drels_headless: %s %s and %s %s are one file: each capture needs a file "
                     "of its own\n",
                     other->flag, Printable(other->path).c_str(), capture->flag,
                     Printable(capture->path).c_str());
        return 2;
      }
    }
  }
  // From here on relative paths start at the run's directory. The statistics file is named by such
  // a path, so its identity can only be asked for after this step.
  if (!options.dir.empty()) {
    std::error_code ec;
    std::filesystem::current_path(options.dir, ec);
    if (ec) {
      std::fprintf(stderr, "drels_headless: cannot use directory %s: %s\n",
                   Printable(options.dir).c_str(), ec.message().c_str());
      return 2;
    }
  }
  // The statistics file outlives every run: no capture may take its place.
  std::string statistics;
  if (!IdentityOf(kStatisticsFile, statistics, error)) {
    std::fprintf(stderr, "drels_headless: %s\n", error.c_str());
    return 2;
  }
  for (const Capture* capture : captures) {
    if (!capture->path.empty() && capture->file.Identity() == statistics) {
      std::fprintf(stderr,
                   "drels_headless: %s %s is the statistics file of the run's directory, which "
                   "a capture never replaces\n",
                   capture->flag, Printable(capture->path).c_str());
      return 2;
    }
  }

  HeadlessHost host(hostOptions);
  // The presses are handed over before the program starts, each with its virtual second.
  for (const auto& [at, keyText] : options.keys) host.PressKeyAt(at, keyText);
  GifCapture capture(options.gifFrom);
  if (!options.gif.empty()) {
    if (!capture.Open(gif.file, error)) {
      std::fprintf(stderr, "drels_headless: %s\n", error.c_str());
      return 1;
    }
    // The watcher has to be set before RunProgram, or the GIF would miss the first frames. It
    // holds `capture` by reference, so `capture` must live as long as frames arrive.
    host.WatchFrames([&capture](const Screen& screen, std::span<const PictureRect> changed,
                                double seconds) { capture.OnFrame(screen, changed, seconds); });
  }
  Console console(host, host.Observer());
  int status = RunProgram(console, options.dutch ? DutchBuild() : EnglishBuild());

  // A failed write sets the status to 1 but does not stop the captures after it, and a later
  // success never resets it. `error` is shared by all of them, so it is printed before the next
  // write can replace it.
  auto report = [&](bool ok) {
    if (!ok) {
      std::fprintf(stderr, "drels_headless: %s\n", error.c_str());
      status = 1;
    }
  };
  if (!options.screenshot.empty()) {
    report(host.WritePng(console.screen(), screenshot.file, error));
  }
  if (!options.text.empty()) report(host.WriteText(console.text(), text.file, error));
  if (!options.trace.empty()) report(host.WriteTrace(trace.file, error));
  if (!options.wav.empty()) report(host.WriteWav(wav.file, error));
  if (!options.gif.empty()) {
    host.Present();  // the last change, if it was not shown yet
    // A run too short to show a frame still gives the GIF its one picture, the screen as it is.
    capture.OnFrame(console.screen(), {}, host.Elapsed());
    // Finish comes after the last OnFrame and gets the clock's reading as the end of the GIF.
    report(capture.Finish(host.Elapsed(), error));
  }
  return status;
}

}  // namespace drels
