/*
 * Declares the steps that move, draw and erase one worm, picked by its WormId in the Stage's
 * world.
 */
#pragma once

#include "program/world.h"

namespace drels {

void EraseTail(Stage& s, WormId w);
void ShiftBody(Stage& s, WormId w);
void RandomStep(Stage& s, WormId w);
void SeekStep(Stage& s, WormId w, RequestKind k);
void ChaseStep(Stage& s, WormId w);
void DrawHeadStep(Stage& s, WormId w);
void DrawWholeWorm(Stage& s, WormId w);
void EraseWholeWorm(Stage& s, WormId w);

}  // namespace drels
