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
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/headless/calendar.h"
#include "console/headless/headless_host.h"
#include "program/run_program.h"
#include "tests/soak/invariant_watch.h"
#include "tests/soak/key_script.h"
#include "tests/soak/options.h"
#include "tests/soak/record_check.h"
#include "tests/soak/resident_memory.h"
#include "tests/soak/sanitizer.h"
#include "tests/support/read_file.h"

#if DRELS_SOAK_ASAN
// Freed blocks wait in a quarantine before they are used again, so that a late use is caught;
// the default holds 256 MB, and the shadow of the blocks it held stays resident after they are
// given back: the memory figure would grow by some 30 MB over a day whatever the program does.
// 16 MB is still about a hundred times the heap this program holds at any time (some 150 KB), so
// a freed block stays poisoned for hundreds of meals. ASAN_OPTIONS can still set it otherwise.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}
#endif

namespace drels::soak {
namespace {

// The resident memory may grow by this much from the sample after the first hour (or tenth of
// the run) to the end. By then the run has made every buffer it keeps (the key script, the
// screen, the texts of a world), and what a world allocates is given back when it ends. A plain
// build grows by some 150 KB in an hour; under AddressSanitizer the first hours add up to 2 MB of
// the runtime's own (the stack traces it keeps and the shadow of code paths reached later, such
// as the first midnight) and up to 2 MB for the shadow of the quarantine filling. Keeping one
// block of memory per pass would grow by more than 8 MB within an hour at the usual 140 000 to
// 520 000 passes an hour, and one per meal (some 1300 an hour) too if it is a fill's 38 KB.
constexpr long kGrowthBoundKib = 8192;

// What a run measured, for the summary.
struct Outcome {
  double virtualSeconds = 0;
  double wallSeconds = 0;
  int records = 0;
  std::size_t keys = 0;
  long rssEnd = -1;
};

bool EnterDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, "drels_soak: cannot work in %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// Half an hour before midnight on New Year's Eve: every run crosses a midnight, and a new year,
// within its first hour.
HeadlessOptions HostOptions(double hours) {
  HeadlessOptions hostOptions;
  hostOptions.startTimeOfDay = 23 * 3600.0 + 30 * 60;
  hostOptions.date = CalendarDate{12, 31, 1999};
  hostOptions.stopAfter = hours * 3600.0;
  hostOptions.keepTrace = false;
  return hostOptions;
}

// The program's exit status, or -1 when it threw (which is then a violation).
int RunWatched(HeadlessHost& host, const Build& build, InvariantWatch& watch) {
  int status = -1;
  Console console(host, host.Observer());
  try {
    status = RunProgram(console, build, &watch);
  } catch (const std::exception& e) {
    watch.Fail("the run", std::string("exception: ") + e.what(), "none");
  }
  return status;
}

void CheckEnd(int status, double elapsed, double stopAfter, InvariantWatch& watch) {
  if (status != 0) watch.Fail("exit status", std::to_string(status), "0");
  if (elapsed < stopAfter) {
    watch.Fail("the run", "ended at " + Text(elapsed) + " s", "to go on until the time is up");
  }
}

// The records this run appended; returns how many there are.
int CheckRecords(const std::string& before, const std::string& after,
                 const std::vector<std::string>& days, InvariantWatch& watch) {
  RecordCheck check = CheckAppendedRecords(before, after, days);
  for (const std::string& note : check.notes) std::printf("note: %s\n", note.c_str());
  for (RecordFault& fault : check.faults) {
    watch.Fail(std::move(fault.field), std::move(fault.value), std::move(fault.expected));
  }
  return check.records;
}

// Every world the passes saw ended with a record, but the last may still be running (or be
// stopped in the pauses before its record) when the time is up.
void CheckWorldsEnded(int records, double hours, InvariantWatch& watch) {
  const int ended = watch.worlds() - 1;
  if (records != ended && records != ended + 1) {
    watch.Fail("DRELS.txt records", std::to_string(records),
               std::to_string(ended) + " or " + std::to_string(ended + 1) +
                   " (worlds seen: " + std::to_string(watch.worlds()) + ")");
  }
  // The keys place feed points and change the worms all the time, so worlds end by themselves,
  // three to six times an hour; a world that is left alone at its fastest can last an hour.
  const int minimumRecords = std::max(2, static_cast<int>(hours / 2));
  if (records < minimumRecords) {
    watch.Fail("worlds ended", std::to_string(records),
               "at least " + std::to_string(minimumRecords) + " (one in two hours, at least two)");
  }
}

void CheckMemory(long rssEnd, double sampleAt, InvariantWatch& watch) {
  const long rssSample = watch.rssAtSample();
  if (rssSample < 0 || rssEnd < 0) {
    watch.Fail("VmRSS", "not read", "a sample after " + Text(sampleAt) + " s and at the end");
  } else if (rssEnd - rssSample > kGrowthBoundKib) {
    watch.Fail("VmRSS growth", std::to_string(rssEnd - rssSample) + " KiB",
               "at most " + std::to_string(kGrowthBoundKib) + " KiB");
  }
}

void PrintSummary(const Options& options, const Outcome& outcome, const InvariantWatch& watch) {
  const int ended = watch.worlds() - 1;
  const long rssSample = watch.rssAtSample();
  std::printf("build %s, seed %u: %.2f virtual hours in %.1f wall seconds\n",
              options.buildName.c_str(), options.seed, outcome.virtualSeconds / 3600.0,
              outcome.wallSeconds);
  std::printf("  passes %llu, worlds ended %d, records %d, keys pressed %zu\n",
              static_cast<unsigned long long>(watch.passes()), ended < 0 ? 0 : ended,
              outcome.records, outcome.keys);
  std::printf("  memory VmRSS %ld KiB at %.0f s, %ld KiB at the end (%+ld KiB, bound %ld KiB)\n",
              rssSample, watch.sampledAtSeconds(), outcome.rssEnd, outcome.rssEnd - rssSample,
              kGrowthBoundKib);
  std::printf("  violations %llu\n", static_cast<unsigned long long>(watch.violationCount()));
  for (const Violation& v : watch.violations()) {
    std::printf("    pass %llu at %.3f s: %s = %s, expected %s\n",
                static_cast<unsigned long long>(v.pass), v.virtualSeconds, v.field.c_str(),
                v.value.c_str(), v.expected.c_str());
  }
}

int Run(const Options& options) {
  if (!EnterDirectory(options.dir)) return 1;
  const std::string before = test::ReadFile("DRELS.txt");

  const HeadlessOptions hostOptions = HostOptions(options.hours);
  HeadlessHost host(hostOptions);
  const std::vector<KeyPress> script = MakeKeyScript(options.seed, hostOptions.stopAfter);
  for (const KeyPress& press : script) host.PressKeyAt(press.atSeconds, press.text);

  const double sampleAt = std::min(3600.0, hostOptions.stopAfter * 0.1);
  InvariantWatch watch(host, *options.build, sampleAt);
  const auto wallStart = std::chrono::steady_clock::now();
  const int status = RunWatched(host, *options.build, watch);
  Outcome outcome;
  outcome.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  outcome.rssEnd = ResidentKib();
  outcome.virtualSeconds = host.Elapsed();
  outcome.keys = script.size();

  CheckEnd(status, host.Elapsed(), hostOptions.stopAfter, watch);
  outcome.records = CheckRecords(before, test::ReadFile("DRELS.txt"),
                                 RunDays(hostOptions.date, options.hours), watch);
  CheckWorldsEnded(outcome.records, options.hours, watch);
  CheckMemory(outcome.rssEnd, sampleAt, watch);
  PrintSummary(options, outcome, watch);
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
