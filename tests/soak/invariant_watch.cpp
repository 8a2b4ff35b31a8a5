#include "tests/soak/invariant_watch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "console/keys.h"
#include "tests/soak/resident_memory.h"

namespace drels::soak {

std::string Text(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

void InvariantWatch::AfterPass(const World& world) {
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

void InvariantWatch::Fail(std::string field, std::string value, std::string expected) {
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

// The names are put together only for a violation, so that a pass of the watch allocates
// nothing and the memory figures are the program's own.
void InvariantWatch::Range(std::string_view worm, std::string_view field, double value, double low,
                           double high) {
  if (!(value >= low && value <= high)) {
    Fail(std::string(worm) + std::string(field), Text(value), Text(low) + " to " + Text(high));
  }
}

void InvariantWatch::CheckWorld(const World& world) {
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

void InvariantWatch::CheckWorm(const World& world, WormId w, bool newWorld) {
  const Worm& worm = world.worm(w);
  const std::string_view name = w == WormId::One ? "worm 1 " : "worm 2 ";
  Range(name, "length", worm.length, 1, 25);
  Range(name, "thickness", worm.thickness, 1, 20);
  Range(name, "stretch", worm.stretch, 1, 15);
  if (worm.length < 1 || worm.length >= kBodyEntries) return;  // the entries make no sense
  if (newWorld) {
    CheckFirstPassEntries(worm, name);
  } else {
    CheckSpareEntries(world, w, name);
  }
}

// Start-up lays out the body up to the head and leaves the rest zero; the first pass cannot
// change the length (no meal or coupling has finished, no worm is selected).
void InvariantWatch::CheckFirstPassEntries(const Worm& worm, std::string_view name) {
  for (int i = worm.length + 1; i < kBodyEntries; ++i) {
    if (worm.bodyX[i] != 0 || worm.bodyY[i] != 0) {
      SpareEntryFault(name, i, worm, "0, 0 in the first pass of a world");
    }
  }
}

// The entries above the head are spare: the drawing never touches them. A change of length
// moves the head among them: growing writes the entries up to the new head, shrinking leaves
// the dropped ones as they were. So whatever this pass did, the entries above both the old and
// the new head are as they were - unless a length key went against a meal or a coupling in the
// same pass (a worm grows and is shortened by F9 at once, say), which the world after the pass
// does not show; such a pass is not judged.
void InvariantWatch::CheckSpareEntries(const World& world, WormId w, std::string_view name) {
  const Worm& worm = world.worm(w);
  const Worm& before = previous_.worm(w);
  const Selection selected = w == WormId::One ? Selection::Worm1 : Selection::Worm2;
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

void InvariantWatch::SpareEntryFault(std::string_view name, int i, const Worm& worm,
                                     const std::string& expected) {
  Fail(std::string(name) + "spare body entry",
       "[" + std::to_string(i) + "] = " + Text(worm.bodyX[i]) + ", " + Text(worm.bodyY[i]) +
           " at length " + std::to_string(worm.length),
       expected);
}

}  // namespace drels::soak
