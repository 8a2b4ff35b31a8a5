#pragma once

#include "program/world.h"

namespace drels {

// Acts on keyText: one command per pass, or a random event in a pass without a key.
void HandleKey(Stage& s);

}  // namespace drels
