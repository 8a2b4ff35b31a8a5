#pragma once

#include "builds/build.h"

namespace drels::test {

// `build` as the desktop end-to-end tests run it: both worms start at length 1 and no feed point
// or urge comes by chance. The keys a test presses then decide what happens and when: no meal
// drops a key it did not plan for, and the one feed point that shortens, placed by F9, ends the
// world. Only the tests' programs are made with it; the installed ones never are.
inline Build TrialOf(const Build& build) {
  Build trial = build;
  trial.startLength = 1;
  trial.byChance = false;
  return trial;
}

}  // namespace drels::test
