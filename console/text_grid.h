#pragma once

#include <array>
#include <cstdint>

namespace drels {

inline constexpr int kTextRows = 30;
inline constexpr int kTextColumns = 80;

// The last character (code page 437) and colour printed into each 8 x 16 cell; a cell never
// printed holds a blank in colour 0. Kept for tests and the headless text dump.
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t colour = 0;
};

struct TextGrid {
  // Rows and columns count from 1, as the cursor does.
  TextCell& At(int row, int column) { return cells[(row - 1) * kTextColumns + (column - 1)]; }
  const TextCell& At(int row, int column) const {
    return cells[(row - 1) * kTextColumns + (column - 1)];
  }
  void Clear() { cells.fill(TextCell{}); }

  std::array<TextCell, kTextRows * kTextColumns> cells{};
};

}  // namespace drels
