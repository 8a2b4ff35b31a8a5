#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "program/world.h"

namespace drels {

// A world's record in the statistics file: its characters and their CR LF.
inline constexpr std::size_t kRecordBytes = 57;

// Shows the verdict line (a "wins" verdict followed by its limit) and ends the world.
[[noreturn]] void ShowVerdict(Stage& s, WormId w, std::string_view verdict,
                              std::optional<std::int16_t> limit);
// The two pauses and the statistics record; then the program ends or the next world starts.
[[noreturn]] void EndWorld(Stage& s);

}  // namespace drels
