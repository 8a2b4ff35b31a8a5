#pragma once

#include <functional>
#include <memory>
#include <string>

namespace drels {

struct Build;
class SdlHost;

// Opens a desktop host; nullptr with the reason in `error` when it cannot.
using OpenSdlHost = std::function<std::unique_ptr<SdlHost>(std::string& error)>;

// Runs a build on the host that `open` gives, world after world, and returns the program's
// exit status; a host that cannot be opened ends it with its reason and status 1.
int RunOnSdlHost(const Build& build, const char* programName, const OpenSdlHost& open);

// Runs a build on the desktop: opens the full-screen window, runs world after world, and
// returns the program's exit status.
int RunDesktopProgram(const Build& build, const char* programName);

}  // namespace drels
