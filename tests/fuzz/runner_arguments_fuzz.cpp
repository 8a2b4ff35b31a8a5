// The headless runner's command line: the key script of --keys on its own, the whole input as
// arguments (one a line), and the first line as the value of --start and of --date, checked
// against a reading of its own.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless_runner.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/split.h"

namespace {

using drels::KeyTextForName;
using drels::ParseRunnerArguments;
using drels::RunnerOptions;

// What the key poll can return: a character a key types, Enter, Escape, or NUL and a scan code.
bool IsKeyText(const std::string& text) {
  if (text.size() == 2) return text[0] == '\0' && text[1] != '\0';
  if (text.size() != 1) return false;
  const auto c = static_cast<unsigned char>(text[0]);
  return (c >= 0x20 && c < 0x7f) || c == '\r' || c == 0x1b;
}

std::vector<std::string> Items(const std::string& keys) {
  std::vector<std::string> items;
  for (std::string& part : Split(keys, ' ')) {
    if (!part.empty()) items.push_back(std::move(part));
  }
  return items;
}

bool Digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// "HH:MM:SS" of a real time of day.
bool ReadTime(const std::string& text, double& seconds) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  const std::string_view t(text);
  if (!Digits(t.substr(0, 2)) || !Digits(t.substr(3, 2)) || !Digits(t.substr(6, 2))) return false;
  const int h = Number(t.substr(0, 2)), m = Number(t.substr(3, 2)), s = Number(t.substr(6, 2));
  if (h > 23 || m > 59 || s > 59) return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

// "MM-DD-YYYY" of a real day of the calendar, year 1 or later.
bool ReadDate(const std::string& text, int& month, int& day, int& year) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  const std::string_view t(text);
  if (!Digits(t.substr(0, 2)) || !Digits(t.substr(3, 2)) || !Digits(t.substr(6, 4))) return false;
  month = Number(t.substr(0, 2));
  day = Number(t.substr(3, 2));
  year = Number(t.substr(6, 4));
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  return year >= 1 && date.ok();
}

void CheckParsed(const std::vector<std::string>& args) {
  RunnerOptions options;
  std::string error;
  if (!ParseRunnerArguments(args, options, error)) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  if (options.help) {
    // --help (or -h) asks for the usage alone: it is among the arguments, and nothing runs.
    FUZZ_CHECK(std::find(args.begin(), args.end(), "--help") != args.end() ||
               std::find(args.begin(), args.end(), "-h") != args.end());
    return;
  }
  if (options.version) {
    // --version asks for the version alone, as --help for the usage.
    FUZZ_CHECK(std::find(args.begin(), args.end(), "--version") != args.end());
    return;
  }
  FUZZ_CHECK(args.size() % 2 == 0);  // every flag with its value
  std::size_t keyCount = 0;
  std::vector<std::string> times;  // the T of every T:KEY, in order
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (args[i] != "--keys") continue;
    for (const std::string& item : Items(args[i + 1])) {
      ++keyCount;
      times.push_back(item.substr(0, item.find(':')));
    }
  }
  FUZZ_CHECK(options.keys.size() == keyCount);
  for (std::size_t k = 0; k < options.keys.size(); ++k) {
    const auto& [at, keyText] = options.keys[k];
    FUZZ_CHECK(std::isfinite(at) && at >= 0);
    FUZZ_CHECK(at == std::strtod(times[k].c_str(), nullptr));
    FUZZ_CHECK(IsKeyText(keyText));
  }
  FUZZ_CHECK(options.startTimeOfDay >= 0 && options.startTimeOfDay < 86400 &&
             options.startTimeOfDay == std::floor(options.startTimeOfDay));
  FUZZ_CHECK(std::isfinite(options.until) && options.until >= 0 && options.until <= 86400);
  // A GIF shows some time, and never a day unasked; --gif-from only with it.
  bool untilGiven = false, gifFromGiven = false;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    untilGiven = untilGiven || args[i] == "--until";
    gifFromGiven = gifFromGiven || args[i] == "--gif-from";
  }
  if (options.gif.empty()) {
    FUZZ_CHECK(!gifFromGiven);
  } else {
    FUZZ_CHECK(options.gifFrom < options.until);
    if (!untilGiven) FUZZ_CHECK(options.until <= drels::kGifUntil);
  }
  // No two captures share a path.
  const std::string* paths[] = {&options.screenshot, &options.text, &options.trace, &options.wav,
                                &options.gif};
  for (const std::string* a : paths) {
    for (const std::string* b : paths) {
      if (a != b && !a->empty()) FUZZ_CHECK(*a != *b);
    }
  }
  const std::chrono::year_month_day date{std::chrono::year(options.year),
                                         std::chrono::month(static_cast<unsigned>(options.month)),
                                         std::chrono::day(static_cast<unsigned>(options.day))};
  FUZZ_CHECK(options.year >= 1 && options.year <= 9999 && date.ok());
}

void CheckStart(const std::string& value) {
  RunnerOptions options;
  std::string error;
  double expected = 0;
  const bool ok = ParseRunnerArguments({"--start", value}, options, error);
  FUZZ_CHECK(ok == ReadTime(value, expected));
  if (ok) FUZZ_CHECK(options.startTimeOfDay == expected);
}

void CheckDate(const std::string& value) {
  RunnerOptions options;
  std::string error;
  int month = 0, day = 0, year = 0;
  const bool ok = ParseRunnerArguments({"--date", value}, options, error);
  FUZZ_CHECK(ok == ReadDate(value, month, day, year));
  if (ok) FUZZ_CHECK(options.month == month && options.day == day && options.year == year);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::string keyText;
  if (KeyTextForName(input, keyText)) FUZZ_CHECK(IsKeyText(keyText));

  CheckParsed({"--keys", input});
  const std::vector<std::string> lines = Split(input, '\n');
  CheckParsed(lines);
  CheckStart(lines[0]);
  CheckDate(lines[0]);
  return 0;
}
