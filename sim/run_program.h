#pragma once

namespace drels {

class Console;
struct Build;

// Runs world after world until the program ends; returns the exit status.
int RunProgram(Console& console, const Build& build);

}  // namespace drels
