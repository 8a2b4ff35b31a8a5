/*
 * Starts a chase, evens out the pair, and keeps worms apart.
 */
#pragma once

#include "program/world.h"

namespace drels {

void StartCoupling(Stage& s, WormId chaser);
void ExchangeGenes(Stage& s, WormId chaser);
void Repel(Stage& s, WormId w);

}  // namespace drels
