#pragma once

#include "program/world.h"

namespace drels {

// Redraws text row 1 (message field, minutes, the properties of both worm creatures), or blanks
// the panel while it is hidden.
void RefreshPanel(Stage& s);

}  // namespace drels
