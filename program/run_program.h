#pragma once

namespace drels {

class Console;
class PassObserver;
struct Build;

// Runs world after world until the program ends; returns the exit status. An `observer` is told
// of the world after every pass.
int RunProgram(Console& console, const Build& build, PassObserver* observer = nullptr);

}  // namespace drels
