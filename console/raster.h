#pragma once

#include "console/screen.h"

namespace drels {

// One-pixel, 8-connected outline of radius nearest(radius) (an exact half to the even
// neighbour) around (x, y), clipped at the edges. The pixels depend only on the arguments, so
// the same call in colour 0 erases the outline. Radius 0 is the centre pixel; a negative or
// non-finite radius draws nothing.
void DrawCircleOn(Screen& screen, int x, int y, float radius, int colour);

// Paints `fill` into every pixel 4-connected to (x, y) whose colour is not `border`. Nothing
// when (x, y) is off the surface or of the border colour itself.
void FillRegionOn(Screen& screen, int x, int y, int fill, int border);

}  // namespace drels
