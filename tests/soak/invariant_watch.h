#pragma once

// The checks after every pass of the main cycle, and the list of what was wrong in a run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "builds/build.h"
#include "console/headless/headless_host.h"
#include "program/world.h"

namespace drels::soak {

struct Violation {
  std::uint64_t pass;
  double virtualSeconds;
  std::string field;
  std::string value;
  std::string expected;
};

// A figure as a violation shows it: up to nine significant digits.
std::string Text(double value);

// Checks the world after every pass, counts the passes and the worlds, and takes the resident
// memory once the run reaches `memorySampleAt` seconds. Fail takes the checks made after the
// run too, so that one list holds all that was wrong.
class InvariantWatch final : public PassObserver {
 public:
  InvariantWatch(const HeadlessHost& host, const Build& build, double memorySampleAt)
      : host_(host), build_(build), memorySampleAt_(memorySampleAt) {}

  void AfterPass(const World& world) override;
  void Fail(std::string field, std::string value, std::string expected);

  std::uint64_t passes() const { return passes_; }
  int worlds() const { return worlds_; }
  std::uint64_t violationCount() const { return violationCount_; }
  const std::vector<Violation>& violations() const { return violations_; }
  long rssAtSample() const { return rssAtSample_; }
  double sampledAtSeconds() const { return sampledAtSeconds_; }

 private:
  static constexpr std::size_t kKeptViolations = 12;
  static constexpr std::ptrdiff_t kKeptPerField = 2;

  void Range(std::string_view worm, std::string_view field, double value, double low, double high);
  void CheckWorld(const World& world);
  void CheckWorm(const World& world, WormId w, bool newWorld);
  void CheckFirstPassEntries(const Worm& worm, std::string_view name);
  void CheckSpareEntries(const World& world, WormId w, std::string_view name);
  void SpareEntryFault(std::string_view name, int i, const Worm& worm, const std::string& expected);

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

}  // namespace drels::soak
