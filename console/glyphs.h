#pragma once

#include <array>
#include <cstdint>

namespace drels {

// One 8 x 16 character cell: 16 rows, the leftmost pixel in the highest bit.
using Glyph = std::array<std::uint8_t, 16>;

// The glyphs of the 256 code page 437 characters, generated at build time from GNU Unifont.
extern const std::array<Glyph, 256> kGlyphs;

}  // namespace drels
