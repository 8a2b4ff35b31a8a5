#include "app/screen_saver.h"
#include "builds/build.h"

// One main() for every desktop program: the build and the program's name come from its target
// (app/CMakeLists.txt). Without arguments the program itself; with XScreenSaver's options a
// screen saver.
int main(int argc, char** argv) {
  return drels::RunDesktopOrSaver(drels::DRELS_BUILD(), DRELS_PROGRAM_NAME, argc, argv);
}
