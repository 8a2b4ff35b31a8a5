#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace drels {

// The world's counters are 16-bit. A long world must not wrap them round to a negative count,
// so they stop at the largest value instead.
inline void CountOne(std::int16_t& tally) {
  if (tally < std::numeric_limits<std::int16_t>::max()) ++tally;
}

template <std::size_t N>
std::int16_t SaturatedSum(const std::array<std::int16_t, N>& tallies) {
  int sum = 0;
  for (std::int16_t t : tallies) sum += t;
  if (sum > std::numeric_limits<std::int16_t>::max())
    return std::numeric_limits<std::int16_t>::max();
  if (sum < std::numeric_limits<std::int16_t>::min())
    return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(sum);
}

}  // namespace drels
