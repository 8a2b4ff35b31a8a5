#include "app/web/web_program.h"
#include "builds/build.h"

// The English program in a web page.
int main() {
  return drels::RunWebProgram(drels::EnglishBuild(), "drels_e");
}
