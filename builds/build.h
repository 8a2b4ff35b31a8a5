#pragma once

#include "builds/messages.h"

namespace drels {

// How the next world begins after a verdict.
enum class NextWorld { RestartInPlace, RunProgramFile };

// The points in which the language builds differ: the texts, the start values, the bound of
// the "+" key, and the restart.
struct Build {
  const Messages& text;
  bool randomStartValues;
  float delayCountMax;
  NextWorld nextWorld;
};

const Build& EnglishBuild();
const Build& DutchBuild();

}  // namespace drels
