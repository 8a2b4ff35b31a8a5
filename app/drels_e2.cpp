#include "app/screen_saver.h"
#include "builds/build.h"

// Without arguments the program itself; with XScreenSaver's options a screen saver.
int main(int argc, char** argv) {
  return drels::RunDesktopOrSaver(drels::EnglishBuild(), "drels_e2", argc, argv);
}
