#pragma once

#include <optional>
#include <string_view>

#include "program/world.h"

namespace drels {

// Shows the verdict line (a "wins" verdict followed by its limit) and ends the world.
[[noreturn]] void ShowVerdict(Stage& s, WormId w, std::string_view verdict,
                              std::optional<std::int16_t> limit);
// The two pauses and the statistics record; then the program ends or the next world starts.
[[noreturn]] void EndWorld(Stage& s);

}  // namespace drels
