#include "app/win32/windows_program.h"
#include "builds/build.h"
#include "tests/e2e/trial_build.h"

// A Windows program in the trial build (see trial_build.h), under the program's own name: its
// messages and its window are those of the program it stands for.
int main() {
  return drels::RunWindowsProgram(drels::test::TrialOf(drels::DRELS_BUILD()), DRELS_PROGRAM_NAME,
                                  DRELS_SAVER_FILE);
}
