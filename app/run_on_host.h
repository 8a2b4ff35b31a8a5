#pragma once

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "builds/build.h"
#include "console/console.h"
#include "program/run_program.h"

namespace drels {

// Opens a host by `open` (which says why when it cannot) and runs the program of `build` on it;
// the exit status. A host that cannot be opened, or a failure that ends the run, is one line on
// stderr under the program's name and status 1. Every desktop program starts this way, whatever
// its host.
template <class Host, class Open>
int RunOnHost(const Build& build, const char* programName, const Open& open) {
  try {
    std::string error;
    std::unique_ptr<Host> host = open(error);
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

}  // namespace drels
