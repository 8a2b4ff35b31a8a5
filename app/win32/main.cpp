#include "app/win32/windows_program.h"
#include "builds/build.h"

// One main() for every Windows file: the build, the program's name and whether the file is a
// screen saver (.scr) come from its target (app/win32/CMakeLists.txt).
int main() {
  return drels::RunWindowsProgram(drels::DRELS_BUILD(), DRELS_PROGRAM_NAME, DRELS_SAVER_FILE);
}
