#pragma once

#include <cstdint>

#include "builds/messages.h"

namespace drels {

// How the next world begins after a verdict.
enum class NextWorld { RestartInPlace, RunProgramFile };

// The points in which the language builds differ: the texts, the start values, the bound of
// the "+" key, and the restart; and whether anyone watches.
struct Build {
  const Messages& text;
  bool randomStartValues;
  float delayCountMax;
  NextWorld nextWorld;
  // A screen saver: every world starts as the about screen leaves it when nobody answers its
  // countdowns (silent, without the panel, its minutes counted from before the about screen),
  // and no statistics record is written.
  bool unattended = false;
  // A build for tests, never shipped: both worms start at this length (0: as the world has it),
  // and with `byChance` false no feed point or urge comes by itself, so the keys pressed alone
  // decide what happens: no meal drops a key that nobody planned, and at length 1 the one meal
  // of a feed point that shortens ends the world.
  std::int16_t startLength = 0;
  bool byChance = true;
};

const Build& EnglishBuild();
const Build& DutchBuild();
// `build` as a screen saver: unattended, and every next world begins in place.
Build UnattendedOf(const Build& build);

}  // namespace drels
