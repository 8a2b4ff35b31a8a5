#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/picture_fit.h"

namespace drels {

// A 32-bit pixel buffer that the picture is drawn into: the window's own pixels, most often.
struct PixelTarget {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;                            // bytes from one row to the next
  std::array<std::uint32_t, 16> colours{};  // the palette in the buffer's pixel format
};

// Draws parts of the picture into an output area, nearest-neighbour: with a whole factor every
// picture pixel becomes the same square; shrunk, each output pixel takes the picture pixel it
// falls on.
class PictureScaler {
 public:
  // Where the whole picture goes on the output (see FitPicture).
  void SetArea(PictureRect area);
  const PictureRect& Area() const { return area_; }

  // The output rectangle that shows the picture rectangle `source`.
  PictureRect OutputOf(const PictureRect& source) const;
  // Draws picture rectangle `source` of `picture` (640 x 480 colour indices) into `target`.
  void Draw(const std::uint8_t* picture, const PictureRect& source,
            const PixelTarget& target) const;

 private:
  // First output column (row) at or right of (below) picture column (row) `at`.
  int OutputColumn(int at) const;
  int OutputRow(int at) const;
  void DrawRowWhole(const std::uint8_t* from, int count, std::uint8_t* line,
                    const PixelTarget& target) const;

  PictureRect area_{};
  int factor_ = 0;                           // the whole factor of the area, 0 when it is shrunk
  std::vector<std::uint16_t> sourceColumn_;  // for each output column of the area
  std::vector<std::uint16_t> sourceRow_;     // for each output row of the area
};

}  // namespace drels
