#pragma once

// The seeded script of key presses a long run is driven by.

#include <cstdint>
#include <string_view>
#include <vector>

namespace drels::soak {

struct KeyPress {
  double atSeconds;
  std::string_view text;
};

// The presses from the start of the run until `untilSeconds`, the same for a seed everywhere.
std::vector<KeyPress> MakeKeyScript(std::uint32_t seed, double untilSeconds);

}  // namespace drels::soak
