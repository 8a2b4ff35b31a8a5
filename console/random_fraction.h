#pragma once

#include <cstdint>

namespace drels {

// A fraction in [0, 1) from the top 24 bits of a 64-bit random number. A float holds 24
// significant bits, so every result is exact and the largest is 1 - 2^-24, never 1.
inline float FractionFromBits(std::uint64_t bits) {
  return static_cast<float>(bits >> 40) * 0x1p-24f;
}

}  // namespace drels
