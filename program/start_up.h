#pragma once

#include "program/world.h"

namespace drels {

// Start-up steps 1 to 8 (everything before the main cycle).
void StartUp(Stage& s);
// StartUp, then MainCycle; leaves only by a Stop.
[[noreturn]] void StartWorld(Stage& s);
void InitWorldValues(Stage& s);
void CalibrateDelay(Stage& s);
void LayOutBody(Stage& s, WormId w);

}  // namespace drels
