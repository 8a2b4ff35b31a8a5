#pragma once

#include "program/world.h"

namespace drels {

// One unit of a property, at the end of a meal. At a limit the verdict ends the world.
void Lengthen(Stage& s, WormId w);
void Shorten(Stage& s, WormId w);
void Thicken(Stage& s, WormId w);
void Thin(Stage& s, WormId w);
void Stretch(Stage& s, WormId w);
void Shrink(Stage& s, WormId w);

}  // namespace drels
