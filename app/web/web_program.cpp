/*
 * Joins a build to the page: RunOnHost gets one callback that opens the WebHost and another that
 * hands it the exit status.
 */
#include "app/web/web_program.h"

#include <memory>
#include <string>

#include "app/run_on_host.h"
#include "console/web/web_host.h"

namespace drels {

int RunWebProgram(const Build& build, const char* programName) {
  return RunOnHost<WebHost>(
      build, programName,
      [programName](std::string& /*error*/) { return WebHost::Open(programName); },
      [](WebHost& host, int status) { host.ProgramEnded(status); }, RecordCheck::ByTheHost);
}

}  // namespace drels
