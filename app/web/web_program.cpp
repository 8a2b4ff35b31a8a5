/*
 * Runs a build in a web page and tells the host its exit status. The status starts at 1, so a run
 * ended by an exception is reported as failed.
 */
#include "app/web/web_program.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "builds/build.h"
#include "console/console.h"
#include "console/web/web_host.h"
#include "program/run_program.h"

namespace drels {

int RunWebProgram(const Build& build, const char* programName) {
  std::unique_ptr<WebHost> host = WebHost::Open(programName);
  int status = 1;
  try {
    Console console(*host, host->Observer());
    status = RunProgram(console, build);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", programName, e.what());
  }
  host->ProgramEnded(status);
  return status;
}

}  // namespace drels
