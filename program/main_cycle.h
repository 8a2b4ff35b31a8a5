#pragma once

#include "program/world.h"

namespace drels {

// Pass after pass; leaves only by a Stop.
[[noreturn]] void MainCycle(Stage& s);
// One pass: worm 1's share, worm 2's share, the key phase.
void MainCyclePass(Stage& s);
void WormPass(Stage& s, WormId w);
void DelayPass(Stage& s);

}  // namespace drels
