#pragma once

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "builds/build.h"
#include "console/console.h"
#include "console/kit/record_check.h"
#include "program/run_program.h"
#include "program/world_end.h"

namespace drels {

// Whether the statistics file's records can be kept is said at the start, before a world has
// run, by RunOnHost, or by the host itself (the web page says it beside the picture).
enum class RecordCheck { AtTheStart, ByTheHost };

// What a host may do once the program has ended with a status: nothing, for most.
struct NothingAtTheEnd {
  template <class Host>
  void operator()(Host& /*host*/, int /*status*/) const {}
};

// Opens a host by `open` (which says why when it cannot) and runs the program of `build` on it,
// watched by the host's Observer() where it has one; then `ended` with the exit status, which it
// returns. Before the first world a build that keeps records says when its statistics file
// cannot take one, and where they go instead (SayWhereRecordsGo), unless the host says it. A host
// that cannot be opened, or a failure that ends the run, is one line on stderr under the program's
// name and status 1. Every program starts this way, whatever its host.
template <class Host, class Open, class Ended = NothingAtTheEnd>
int RunOnHost(const Build& build, const char* programName, const Open& open,
              const Ended& ended = {}, RecordCheck check = RecordCheck::AtTheStart) {
  std::unique_ptr<Host> host;
  int status = 1;
  try {
    std::string error;
    host = open(error);
    if (!host) {
      std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
      return 1;
    }
    if (check == RecordCheck::AtTheStart && !build.unattended) {
      // A line end may come first, where the file's last line has none.
      SayWhereRecordsGo(host->Store(), programName, std::string(build.text.statisticsFile),
                        kRecordBytes + 2);
    }
    if constexpr (requires { host->Observer(); }) {
      Console console(*host, host->Observer());
      status = RunProgram(console, build);
    } else {
      Console console(*host);
      status = RunProgram(console, build);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", programName, e.what());
    status = 1;
  }
  if (host) ended(*host, status);
  return status;
}

}  // namespace drels
