// A long run of the program on the headless host: random key presses from a seeded script,
// the world's invariants checked after every pass of the main cycle, the statistics file and the
// resident memory checked at the end.
//
// usage: drels_soak --build en|nl --hours H --seed N --dir DIR
//
// DRELS.txt is written in DIR, which becomes the current directory; lines that were there
// before are left alone and only the lines this run appends are checked. The exit status is 0
// when nothing was wrong, 1 when a check failed and 2 for a wrong command line.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "console/headless/calendar.h"
#include "console/headless/headless_host.h"
#include "console/keys.h"
#include "sim/run_program.h"
#include "sim/world.h"
#include "ui/build.h"

#if defined(__SANITIZE_ADDRESS__)
#define DRELS_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRELS_SOAK_ASAN 1
#endif
#endif

#if DRELS_SOAK_ASAN
// From the sanitizer runtime: empties the quarantine and gives free memory back to the system.
extern "C" void __sanitizer_purge_allocator();
// Freed blocks wait in a quarantine before they are used again, so that a late use is caught;
// the default holds 256 MB, and the shadow of the blocks it held stays resident after they are
// given back: the memory figure would grow by some 30 MB over a day whatever the program does.
// 16 MB is still about a hundred times the heap this program holds at any time (some 150 KB), so
// a freed block stays poisoned for hundreds of meals. ASAN_OPTIONS can still set it otherwise.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}
#elif defined(__GLIBC__)
#include <malloc.h>  // malloc_trim
#endif

namespace drels::soak {
namespace {

// --- Command line ---------------------------------------------------------------------------

struct Options {
  std::string buildName;
  const Build* build = nullptr;
  double hours = 0;
  std::uint32_t seed = 0;
  std::filesystem::path dir;
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  bool haveHours = false, haveSeed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) {
      error = "missing value after " + std::string(name);
      return false;
    }
    const std::string value = argv[++i];
    char* end = nullptr;
    if (name == "--build") {
      options.buildName = value;
      if (value == "en") {
        options.build = &EnglishBuild();
      } else if (value == "nl") {
        options.build = &DutchBuild();
      } else {
        error = "--build must be en or nl, not " + value;
        return false;
      }
    } else if (name == "--hours") {
      options.hours = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || !(options.hours > 0) || options.hours > 1000) {
        error = "--hours must be a number above 0 and at most 1000, not " + value;
        return false;
      }
      haveHours = true;
    } else if (name == "--seed") {
      const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
      if (value.empty() || value[0] == '-' || *end != '\0' || seed > UINT32_MAX) {
        error = "--seed must be a whole number from 0 to 4294967295, not " + value;
        return false;
      }
      options.seed = static_cast<std::uint32_t>(seed);
      haveSeed = true;
    } else if (name == "--dir") {
      options.dir = value;
    } else {
      error = "unknown option " + std::string(name);
      return false;
    }
  }
  if (options.build == nullptr || !haveHours || !haveSeed || options.dir.empty()) {
    error = "--build, --hours, --seed and --dir are all needed";
    return false;
  }
  return true;
}

// --- Key script -----------------------------------------------------------------------------

// Whole numbers from the raw output of std::mt19937, which the standard fixes bit for bit; the
// standard distributions are left to each library, so the same seed would not give the same
// script everywhere.
class ScriptRandom {
 public:
  explicit ScriptRandom(std::uint32_t seed) : engine_(seed) {}
  // Evenly from 0 to n - 1 (n > 0): draws beyond the last whole multiple of n are drawn again.
  std::uint32_t Below(std::uint32_t n) {
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    std::uint32_t x = 0;
    do {
      x = static_cast<std::uint32_t>(engine_());
    } while (x >= limit);
    return x % n;
  }
  // Evenly from lo to hi, both included.
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Below(static_cast<std::uint32_t>(hi - lo + 1)));
  }

 private:
  std::mt19937 engine_;
};

struct WeightedKey {
  std::string_view text;
  int weight;
};

// Every command but Enter, which would end the program, and some keys the commands ignore.
// "-" weighs more than "+" so that the world spends most of its time at a lively speed rather
// than creeping at the slowest delay, and Escape is rare because the about screen holds the
// world up while it counts down.
constexpr WeightedKey kKeys[] = {
    {key::F1, 4},    {key::F2, 4},   {key::F3, 4},    {key::F9, 4},     {key::F10, 4},
    {key::F11, 4},   {key::F5, 3},   {key::F6, 3},    {key::F7, 2},     {key::Zero, 3},
    {key::Space, 2}, {key::Plus, 2}, {key::Minus, 3}, {key::Period, 2}, {key::Right, 2},
    {key::Left, 2},  {key::Up, 2},   {key::Down, 2},  {key::Escape, 1}, {key::F4, 1},
    {key::F8, 1},    {key::F12, 1},  {"a", 1},        {"x", 1},         {"Q", 1},
    {"7", 1},        {"1", 1},
};

// The keys worth holding down: those that step a setting or a property towards a bound. The
// speed keys are not among them: held "+" leaves the world at its slowest, 25 s a pass, and
// held "-" at its fastest, where a virtual hour takes millions of passes.
constexpr std::string_view kHeldKeys[] = {key::Right, key::Left, key::Up,    key::Down,
                                          key::F1,    key::F2,   key::F3,    key::F9,
                                          key::F10,   key::F11,  key::Period};

struct KeyPress {
  double atSeconds;
  std::string_view text;
};

std::string_view RandomKey(ScriptRandom& random) {
  int total = 0;
  for (const WeightedKey& k : kKeys) total += k.weight;
  int pick = random.Between(0, total - 1);
  for (const WeightedKey& k : kKeys) {
    if (pick < k.weight) return k.text;
    pick -= k.weight;
  }
  return kKeys[0].text;  // not reached
}

// Moments in whole milliseconds, so the script holds no rounding of its own: a key every 0.2 to
// 7 s (3.6 s on average); one moment in eight a burst of 2 to 6 keys 20 to 300 ms apart, which
// the keyboard buffer holds and the passes take one at a time; and one in twenty a key held
// down, repeating 5 to 30 times 40 to 120 ms apart, which drives a setting to its bound.
std::vector<KeyPress> MakeKeyScript(std::uint32_t seed, double untilSeconds) {
  ScriptRandom random(seed);
  std::vector<KeyPress> script;
  const long long untilMs = static_cast<long long>(untilSeconds * 1000);
  long long at = 0;
  for (;;) {
    at += random.Between(200, 7000);
    const std::uint32_t kind = random.Below(40);
    if (kind < 2) {
      const std::string_view held = kHeldKeys[random.Below(std::size(kHeldKeys))];
      const int repeats = random.Between(5, 30);
      const int every = random.Between(40, 120);
      for (int i = 0; i < repeats; ++i, at += every) {
        if (at >= untilMs) return script;
        script.push_back({static_cast<double>(at) / 1000.0, held});
      }
      continue;
    }
    const int keys = kind < 7 ? random.Between(2, 6) : 1;
    for (int i = 0; i < keys; ++i) {
      if (i > 0) at += random.Between(20, 300);
      if (at >= untilMs) return script;
      script.push_back({static_cast<double>(at) / 1000.0, RandomKey(random)});
    }
  }
}

// --- Checks after every pass ----------------------------------------------------------------

struct Violation {
  std::uint64_t pass;
  double virtualSeconds;
  std::string field;
  std::string value;
  std::string expected;
};

// Resident memory of this process in KiB, or -1 when it cannot be read. Memory already given
// back to the allocator is first returned to the system, so that the reading is of what the
// program holds: AddressSanitizer keeps freed blocks in a quarantine of up to 256 MB to catch
// late uses, and a feed point's fill alone frees a 38 KB buffer at every meal.
long ResidentKib() {
#if DRELS_SOAK_ASAN
  __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
  malloc_trim(0);
#endif
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

std::string Text(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

class InvariantWatch final : public PassObserver {
 public:
  InvariantWatch(const HeadlessHost& host, const Build& build, double memorySampleAt)
      : host_(host), build_(build), memorySampleAt_(memorySampleAt) {}

  void AfterPass(const World& world) override {
    ++passes_;
    // A world starts with its own clock reading: a new one means the last world ended. Two
    // worlds could only share it by starting at the same instant of two days, which a run of a
    // day cannot hold.
    const bool newWorld = !seen_ || world.worldStart != previous_.worldStart;
    if (newWorld) ++worlds_;
    CheckWorld(world);
    for (WormId w : {WormId::One, WormId::Two}) CheckWorm(world, w, newWorld);
    previous_ = world;
    seen_ = true;
    if (rssAtSample_ < 0 && host_.Elapsed() >= memorySampleAt_) {
      rssAtSample_ = ResidentKib();
      sampledAtSeconds_ = host_.Elapsed();
    }
  }

  void Fail(std::string field, std::string value, std::string expected) {
    ++violationCount_;
    // The first few of each field, so that one fault repeated in every pass does not hide
    // another.
    const auto sameField = std::count_if(violations_.begin(), violations_.end(),
                                         [&](const Violation& v) { return v.field == field; });
    if (violations_.size() < kKeptViolations && sameField < kKeptPerField) {
      violations_.push_back(
          {passes_, host_.Elapsed(), std::move(field), std::move(value), std::move(expected)});
    }
  }

  std::uint64_t passes() const { return passes_; }
  int worlds() const { return worlds_; }
  std::uint64_t violationCount() const { return violationCount_; }
  const std::vector<Violation>& violations() const { return violations_; }
  long rssAtSample() const { return rssAtSample_; }
  double sampledAtSeconds() const { return sampledAtSeconds_; }

 private:
  static constexpr std::size_t kKeptViolations = 12;
  static constexpr std::ptrdiff_t kKeptPerField = 2;

  // The names are put together only for a violation, so that a pass of the watch allocates
  // nothing and the memory figures are the program's own.
  void Range(std::string_view worm, std::string_view field, double value, double low, double high) {
    if (!(value >= low && value <= high)) {
      Fail(std::string(worm) + std::string(field), Text(value), Text(low) + " to " + Text(high));
    }
  }

  void CheckWorld(const World& world) {
    Range("", "maxLength", world.maxLength, 25, 25);
    Range("", "maxThickness", world.maxThickness, 20, 20);
    Range("", "maxStretch", world.maxStretch, 15, 15);
    Range("", "feedPoint.radius", world.feedPoint.radius, 10, 40);
    const float feedingTime = world.feedPoint.feedingTime;
    Range("", "feedPoint.feedingTime", feedingTime, 1, 10);
    if (std::floor(feedingTime) != feedingTime) {
      Fail("feedPoint.feedingTime", Text(feedingTime), "whole seconds");
    }
    Range("", "delayCountMax", world.delayCountMax, build_.delayCountMax, build_.delayCountMax);
    // "+" doubles only below the maximum, so the count never reaches twice that.
    Range("", "delayCount", world.delayCount, 1, 2.0 * build_.delayCountMax);
  }

  void CheckWorm(const World& world, WormId w, bool newWorld) {
    const Worm& worm = world.worm(w);
    const std::string_view name = w == WormId::One ? "worm 1 " : "worm 2 ";
    Range(name, "length", worm.length, 1, 25);
    Range(name, "thickness", worm.thickness, 1, 20);
    Range(name, "stretch", worm.stretch, 1, 15);
    if (worm.length < 1 || worm.length >= kBodyEntries) return;  // the entries make no sense
    if (newWorld) {
      // Start-up lays out the body up to the head and leaves the rest zero; the first pass
      // cannot change the length (no meal or coupling has finished, no worm is selected).
      for (int i = worm.length + 1; i < kBodyEntries; ++i) {
        if (worm.bodyX[i] != 0 || worm.bodyY[i] != 0) {
          SpareEntryFault(name, i, worm, "0, 0 in the first pass of a world");
        }
      }
      return;
    }
    // The entries above the head are spare: the drawing never touches them. A change of length
    // moves the head among them: growing writes the entries up to the new head, shrinking
    // leaves the dropped ones as they were. So whatever this pass did, the entries above both
    // the old and the new head are as they were - unless a length key went against a meal or
    // a coupling in the same pass (a worm grows and is shortened by F9 at once, say), which
    // the world after the pass does not show; such a pass is not judged.
    const Worm& before = previous_.worm(w);
    const int selected = w == WormId::One ? 1 : 2;
    const bool lengthKey =
        world.selection == selected && (world.keyText == key::F1 || world.keyText == key::F9);
    if (lengthKey) return;
    for (int i = std::max(worm.length, before.length) + 1; i < kBodyEntries; ++i) {
      if (worm.bodyX[i] != before.bodyX[i] || worm.bodyY[i] != before.bodyY[i]) {
        SpareEntryFault(name, i, worm,
                        Text(before.bodyX[i]) + ", " + Text(before.bodyY[i]) +
                            " as in the previous pass (length " + Text(before.length) + ")");
      }
    }
  }

  void SpareEntryFault(std::string_view name, int i, const Worm& worm,
                       const std::string& expected) {
    Fail(std::string(name) + "spare body entry",
         "[" + std::to_string(i) + "] = " + Text(worm.bodyX[i]) + ", " + Text(worm.bodyY[i]) +
             " at length " + std::to_string(worm.length),
         expected);
  }

  const HeadlessHost& host_;
  const Build& build_;
  double memorySampleAt_;
  std::uint64_t passes_ = 0;
  int worlds_ = 0;
  bool seen_ = false;
  World previous_{};
  std::uint64_t violationCount_ = 0;
  std::vector<Violation> violations_;
  long rssAtSample_ = -1;
  double sampledAtSeconds_ = 0;
};

// --- The statistics file --------------------------------------------------------------------

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number field of `width` positions: right-aligned behind blanks, or, when too wide, "%" and
// the whole number (then the line grows). Moves `at` past the field and its trailing blank.
bool NumberField(std::string_view line, std::size_t& at, std::size_t width, long& value) {
  std::size_t end = at;
  if (at < line.size() && line[at] == '%') {
    end = line.find(' ', at);
    if (end == std::string_view::npos || end - at - 1 <= width) return false;
    if (!Digits(line.substr(at + 1, end - at - 1))) return false;
    value = std::strtol(std::string(line.substr(at + 1, end - at - 1)).c_str(), nullptr, 10);
  } else {
    end = at + width;
    if (end >= line.size()) return false;
    const std::string_view field = line.substr(at, width);
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos || !Digits(field.substr(first))) return false;
    value = std::strtol(std::string(field.substr(first)).c_str(), nullptr, 10);
  }
  if (line[end] != ' ') return false;
  at = end + 1;
  return true;
}

// "MM-DD-YYYY,HH:MM:SS," and ten number fields, each followed by a blank: minutes (3), random
// feed points (6), length, thickness and stretch of worm 1 and of worm 2, and the two urge
// counts (2 each). That is 55 characters when no number overflows its field.
bool WellFormedRecord(std::string_view line, const std::vector<std::string>& days,
                      std::string& why) {
  if (line.size() < 20) {
    why = "too short";
    return false;
  }
  const std::string_view date = line.substr(0, 10);
  if (std::find(days.begin(), days.end(), date) == days.end()) {
    why = "date not one of the run's days";
    return false;
  }
  const std::string_view time = line.substr(11, 8);
  if (line[10] != ',' || line[19] != ',' || time[2] != ':' || time[5] != ':' ||
      !Digits(time.substr(0, 2)) || !Digits(time.substr(3, 2)) || !Digits(time.substr(6, 2)) ||
      std::stoi(std::string(time.substr(0, 2))) > 23 ||
      std::stoi(std::string(time.substr(3, 2))) > 59 ||
      std::stoi(std::string(time.substr(6, 2))) > 59) {
    why = "no time of day between the commas";
    return false;
  }
  constexpr std::size_t kWidths[] = {3, 6, 2, 2, 2, 2, 2, 2, 2, 2};
  constexpr const char* kNames[] = {"minutes",   "feed points", "length 1",    "thickness 1",
                                    "stretch 1", "length 2",    "thickness 2", "stretch 2",
                                    "urges 1",   "urges 2"};
  std::array<long, 10> value{};
  std::size_t at = 20;
  for (std::size_t f = 0; f < 10; ++f) {
    if (!NumberField(line, at, kWidths[f], value[f])) {
      why = std::string("field ") + kNames[f] + " malformed";
      return false;
    }
  }
  if (at != line.size()) {
    why = "characters after the last field";
    return false;
  }
  const long high[] = {25, 20, 15};
  for (std::size_t f = 2; f < 8; ++f) {
    if (value[f] < 1 || value[f] > high[(f - 2) % 3]) {
      why = std::string(kNames[f]) + " " + std::to_string(value[f]) + " out of range";
      return false;
    }
  }
  return true;
}

std::string DateText(const CalendarDate& d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", d.month, d.day, d.year);
  return buffer;
}

// --- The run --------------------------------------------------------------------------------

// The resident memory may grow by this much from the sample after the first hour (or tenth of
// the run) to the end. By then the run has made every buffer it keeps (the key script, the
// screen, the texts of a world), and what a world allocates is given back when it ends. A plain
// build grows by some 150 KB in an hour; under AddressSanitizer the first hours add up to 2 MB of
// the runtime's own (the stack traces it keeps and the shadow of code paths reached later, such
// as the first midnight) and up to 2 MB for the shadow of the quarantine filling. Keeping one
// block of memory per pass would grow by more than 8 MB within an hour at the usual 140 000 to
// 520 000 passes an hour, and one per meal (some 1300 an hour) too if it is a fill's 38 KB.
constexpr long kGrowthBoundKib = 8192;

int Run(const Options& options) {
  std::error_code ec;
  std::filesystem::create_directories(options.dir, ec);
  std::filesystem::current_path(options.dir, ec);
  if (ec) {
    std::fprintf(stderr, "drels_soak: cannot work in %s: %s\n", options.dir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  const std::string before = ReadWhole("DRELS.txt");

  // Half an hour before midnight on New Year's Eve: every run crosses a midnight, and a new
  // year, within its first hour.
  HeadlessOptions hostOptions;
  hostOptions.startTimeOfDay = 23 * 3600.0 + 30 * 60;
  hostOptions.date = CalendarDate{12, 31, 1999};
  hostOptions.stopAfter = options.hours * 3600.0;
  hostOptions.keepTrace = false;
  HeadlessHost host(hostOptions);
  const std::vector<KeyPress> script = MakeKeyScript(options.seed, hostOptions.stopAfter);
  for (const KeyPress& press : script) host.PressKeyAt(press.atSeconds, press.text);

  const double sampleAt = std::min(3600.0, hostOptions.stopAfter * 0.1);
  InvariantWatch watch(host, *options.build, sampleAt);
  const auto wallStart = std::chrono::steady_clock::now();
  int status = -1;
  {
    Console console(host);
    try {
      status = RunProgram(console, *options.build, &watch);
    } catch (const std::exception& e) {
      watch.Fail("the run", std::string("exception: ") + e.what(), "none");
    }
  }
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const long rssEnd = ResidentKib();

  if (status != 0) watch.Fail("exit status", std::to_string(status), "0");
  if (host.Elapsed() < hostOptions.stopAfter) {
    watch.Fail("the run", "ended at " + Text(host.Elapsed()) + " s",
               "to go on until the time is up");
  }

  // The records this run appended.
  const std::string after = ReadWhole("DRELS.txt");
  int records = 0;
  if (after.compare(0, before.size(), before) != 0) {
    watch.Fail("DRELS.txt", "earlier lines changed", "appended to only");
  } else {
    std::vector<std::string> days;
    for (long long d = 0; d <= static_cast<long long>(options.hours / 24) + 1; ++d) {
      days.push_back(DateText(AddDays(hostOptions.date, d)));
    }
    std::size_t at = before.size();
    while (at < after.size()) {
      const std::size_t end = after.find("\r\n", at);
      const std::string_view line =
          std::string_view(after).substr(at, end == std::string::npos ? end : end - at);
      std::string why;
      if (end == std::string::npos) {
        watch.Fail("DRELS.txt record " + std::to_string(records + 1), std::string(line),
                   "a line ending with CR LF");
        break;
      }
      if (!WellFormedRecord(line, days, why)) {
        watch.Fail("DRELS.txt record " + std::to_string(records + 1),
                   "\"" + std::string(line) + "\": " + why, "a well-formed record");
      } else if (line.size() != 55) {
        std::printf("note: record %d has a number wider than its field: \"%s\"\n", records + 1,
                    std::string(line).c_str());
      }
      ++records;
      at = end + 2;
    }
  }
  // Every world the passes saw ended with a record, but the last may still be running (or be
  // stopped in the pauses before its record) when the time is up.
  const int ended = watch.worlds() - 1;
  if (records != ended && records != ended + 1) {
    watch.Fail("DRELS.txt records", std::to_string(records),
               std::to_string(ended) + " or " + std::to_string(ended + 1) +
                   " (worlds seen: " + std::to_string(watch.worlds()) + ")");
  }
  // The keys place feed points and change the worms all the time, so worlds end by themselves,
  // three to six times an hour; a world that is left alone at its fastest can last an hour.
  const int minimumRecords = std::max(2, static_cast<int>(options.hours / 2));
  if (records < minimumRecords) {
    watch.Fail("worlds ended", std::to_string(records),
               "at least " + std::to_string(minimumRecords) + " (one in two hours, at least two)");
  }
  const long rssSample = watch.rssAtSample();
  if (rssSample < 0 || rssEnd < 0) {
    watch.Fail("VmRSS", "not read", "a sample after " + Text(sampleAt) + " s and at the end");
  } else if (rssEnd - rssSample > kGrowthBoundKib) {
    watch.Fail("VmRSS growth", std::to_string(rssEnd - rssSample) + " KiB",
               "at most " + std::to_string(kGrowthBoundKib) + " KiB");
  }

  std::printf("build %s, seed %u: %.2f virtual hours in %.1f wall seconds\n",
              options.buildName.c_str(), options.seed, host.Elapsed() / 3600.0, wallSeconds);
  std::printf("  passes %llu, worlds ended %d, records %d, keys pressed %zu\n",
              static_cast<unsigned long long>(watch.passes()), ended < 0 ? 0 : ended, records,
              script.size());
  std::printf("  memory VmRSS %ld KiB at %.0f s, %ld KiB at the end (%+ld KiB, bound %ld KiB)\n",
              rssSample, watch.sampledAtSeconds(), rssEnd, rssEnd - rssSample, kGrowthBoundKib);
  std::printf("  violations %llu\n", static_cast<unsigned long long>(watch.violationCount()));
  for (const Violation& v : watch.violations()) {
    std::printf("    pass %llu at %.3f s: %s = %s, expected %s\n",
                static_cast<unsigned long long>(v.pass), v.virtualSeconds, v.field.c_str(),
                v.value.c_str(), v.expected.c_str());
  }
  return watch.violationCount() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace drels::soak

int main(int argc, char** argv) {
  drels::soak::Options options;
  std::string error;
  if (!drels::soak::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr,
                 "drels_soak: %s\nusage: drels_soak --build en|nl --hours H --seed N --dir DIR\n",
                 error.c_str());
    return 2;
  }
  return drels::soak::Run(options);
}
