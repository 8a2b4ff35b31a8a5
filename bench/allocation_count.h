#pragma once

namespace drels::bench {

// How many times operator new has been called in this program so far.
long AllocationsSoFar();

}  // namespace drels::bench
