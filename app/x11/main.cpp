#include "app/x11/x11_saver.h"
#include "builds/build.h"

// One main() for every screen saver program: the build and the program's name come from its
// target (app/x11/CMakeLists.txt).
int main(int argc, char** argv) {
  return drels::RunX11Saver(drels::DRELS_BUILD(), DRELS_PROGRAM_NAME, argc, argv);
}
