/*
 * Starts a build on an SDL host: the full-screen entry point just supplies the opener, and the
 * shared path ignores the file-size signal before a host is opened.
 */
#include "app/desktop.h"

#include <string>

#include "app/oversized_writes.h"
#include "app/run_on_host.h"
#include "builds/build.h"
#include "console/sdl/sdl_host.h"

namespace drels {

int RunOnSdlHost(const Build& build, const char* programName, const OpenSdlHost& open) {
  FailOversizedWrites();
  return RunOnHost<SdlHost>(build, programName, open);
}

int RunDesktopProgram(const Build& build, const char* programName) {
  return RunOnSdlHost(build, programName, [programName](std::string& error) {
    return SdlHost::Open(programName, error);
  });
}

}  // namespace drels
