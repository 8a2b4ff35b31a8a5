#include "app/web/web_program.h"
#include "builds/build.h"

// The Dutch program in a web page: each next world starts in the same page.
int main() {
  return drels::RunWebProgram(drels::DutchBuild(), "drels2");
}
