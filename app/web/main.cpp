#include "app/web/web_program.h"
#include "builds/build.h"

// One main() for every web page's program: the build and the program's name come from its
// target (app/web/CMakeLists.txt).
int main() {
  return drels::RunWebProgram(drels::DRELS_BUILD(), DRELS_PROGRAM_NAME);
}
