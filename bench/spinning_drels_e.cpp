// drels_e with busy waits: the yardstick that the measurements compare the real program with.
// Built for the measurements only, never installed.
#include <cstdio>
#include <memory>
#include <string>

#include "bench/spinning_host.h"
#include "builds/build.h"
#include "console/console.h"
#include "console/sdl/sdl_host.h"
#include "program/run_program.h"

int main() {
  std::string error;
  std::unique_ptr<drels::Host> desktop = drels::SdlHost::Open("drels_e (spinning)", error);
  if (!desktop) {
    std::fprintf(stderr, "drels_e_spinning: %s\n", error.c_str());
    return 1;
  }
  drels::SpinningHost host(std::move(desktop));
  drels::Console console(host);
  return drels::RunProgram(console, drels::EnglishBuild());
}
