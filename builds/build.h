#pragma once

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
};

const Build& EnglishBuild();
const Build& DutchBuild();
// `build` as a screen saver: unattended, and every next world begins in place.
Build UnattendedOf(const Build& build);

}  // namespace drels
