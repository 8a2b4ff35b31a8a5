#include "app/desktop.h"

#include <cstdio>
#include <exception>
#include <string>

#include "app/oversized_writes.h"
#include "builds/build.h"
#include "console/console.h"
#include "console/sdl/sdl_host.h"
#include "program/run_program.h"

namespace drels {

int RunOnSdlHost(const Build& build, const char* programName, const OpenSdlHost& open) {
  FailOversizedWrites();
  try {
    std::string error;
    std::unique_ptr<SdlHost> host = open(error);
    if (!host) {
      std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
      return 1;
    }
    Console console(*host);
    return RunProgram(console, build);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", programName, e.what());
    return 1;
  }
}

int RunDesktopProgram(const Build& build, const char* programName) {
  return RunOnSdlHost(build, programName, [programName](std::string& error) {
    return SdlHost::Open(programName, error);
  });
}

}  // namespace drels
