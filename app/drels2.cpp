#include "app/screen_saver.h"
#include "builds/build.h"

// Without arguments the program itself; with XScreenSaver's options a screen saver.
int main(int argc, char** argv) {
  return drels::RunDesktopOrSaver(drels::DutchBuild(), "drels2", argc, argv);
}
