/*
 * Hands out the two language builds as function-local statics, made on the first call and alive
 * until the program ends.
 */
#include "builds/build.h"

namespace drels {

const Build& EnglishBuild() {
  static const Build kEnglish{
      .text = EnglishMessages(),
      .randomStartValues = false,
      .delayCountMax = 7500.0f,
      .nextWorld = NextWorld::RestartInPlace,
  };
  return kEnglish;
}

const Build& DutchBuild() {
  static const Build kDutch{
      .text = DutchMessages(),
      .randomStartValues = true,
      .delayCountMax = 10000.0f,
      .nextWorld = NextWorld::RunProgramFile,
  };
  return kDutch;
}

Build UnattendedOf(const Build& build) {
  // A copy, so the shared build stays unchanged; `text` still refers to the same table.
  Build unattended = build;
  unattended.unattended = true;
  unattended.nextWorld = NextWorld::RestartInPlace;
  return unattended;
}

}  // namespace drels
