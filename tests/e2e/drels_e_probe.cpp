#include "app/screen_saver.h"
#include "builds/build.h"
#include "tests/e2e/trial_build.h"

// drels_e with the trial build (see trial_build.h), under the program's own name: its messages
// and its window are those of drels_e.
int main(int argc, char** argv) {
  return drels::RunDesktopOrSaver(drels::test::TrialOf(drels::EnglishBuild()), "drels_e", argc,
                                  argv);
}
