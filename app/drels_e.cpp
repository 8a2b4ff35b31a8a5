#include "app/desktop.h"
#include "builds/build.h"

// The program takes no arguments and reads no environment of its own.
int main() {
  return drels::RunDesktopProgram(drels::EnglishBuild(), "drels_e");
}
