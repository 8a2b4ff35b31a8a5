/*
 * Scales parts of a picture of palette indices into a 32-bit buffer, looking positions up in
 * tables instead of dividing for each pixel. SetArea must come first: it sets the whole factor and
 * the tables from output columns and rows back to picture ones, which Draw reads. Draw turns the
 * source into an output rectangle, paints each new picture row once and copies it for its repeats.
 * Nothing is clipped, so the source must lie inside the picture and its output inside the buffer.
 */
#include "console/picture_scaler.h"

#include <algorithm>
#include <cstring>

#include "console/screen.h"

namespace drels {

void PictureScaler::SetArea(PictureRect area) {
  area_ = area;
  const int factor = area.width / kScreenWidth;
  // Both sides must match: 1280 x 960 gives factor 2, but 1280 x 900 gives 0, and Draw then goes
  // through the column table.
  const bool whole =
      factor > 0 && area.width == factor * kScreenWidth && area.height == factor * kScreenHeight;
  factor_ = whole ? factor : 0;
  sourceColumn_.resize(static_cast<std::size_t>(std::max(area.width, 0)));
  sourceRow_.resize(static_cast<std::size_t>(std::max(area.height, 0)));
  for (int x = 0; x < area.width; ++x) {
    sourceColumn_[static_cast<std::size_t>(x)] =
        static_cast<std::uint16_t>(static_cast<long>(x) * kScreenWidth / area.width);
  }
  for (int y = 0; y < area.height; ++y) {
    sourceRow_[static_cast<std::size_t>(y)] =
        static_cast<std::uint16_t>(static_cast<long>(y) * kScreenHeight / area.height);
  }
}

int PictureScaler::OutputColumn(int at) const {
  // The smallest x with x * 640 / width >= at.
  return static_cast<int>((static_cast<long>(at) * area_.width + kScreenWidth - 1) / kScreenWidth);
}

int PictureScaler::OutputRow(int at) const {
  return static_cast<int>((static_cast<long>(at) * area_.height + kScreenHeight - 1) /
                          kScreenHeight);
}

// Right and bottom are where the next column and row would start, so neighbouring rectangles meet
// without gap or overlap. With the area 320 wide, picture column 1 alone runs from 1 to 1: an
// empty rectangle, which Draw skips.
PictureRect PictureScaler::OutputOf(const PictureRect& source) const {
  const int left = OutputColumn(source.x);
  const int right = OutputColumn(source.x + source.width);
  const int top = OutputRow(source.y);
  const int bottom = OutputRow(source.y + source.height);
  return {area_.x + left, area_.y + top, right - left, bottom - top};
}

// One picture row at a whole factor: each pixel's colour looked up once and written
// `factor_` times side by side.
void PictureScaler::DrawRowWhole(const std::uint8_t* from, int count, std::uint8_t* line,
                                 const PixelTarget& target) const {
  for (int i = 0; i < count; ++i) {
    // The mask keeps the index within the 16 colours.
    const std::uint32_t colour = target.colours[from[i] & 15];
    for (int k = 0; k < factor_; ++k) {
      std::memcpy(line, &colour, 4);
      line += 4;
    }
  }
}

void PictureScaler::Draw(const std::uint8_t* picture, const PictureRect& source,
                         const PixelTarget& target) const {
  const PictureRect out = OutputOf(source);
  if (out.width <= 0 || out.height <= 0) return;
  const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 4;
  const std::uint8_t* previous = nullptr;
  int previousSourceRow = -1;
  for (int y = out.y; y < out.y + out.height; ++y) {
    std::uint8_t* line = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch +
                         static_cast<std::ptrdiff_t>(out.x) * 4;
    // The tables count from the area's corner, `y` from the buffer's.
    const int sourceRow = sourceRow_[static_cast<std::size_t>(y - area_.y)];
    if (sourceRow == previousSourceRow) {
      std::memcpy(line, previous, rowBytes);  // the same picture row, scaled up
      continue;
    }
    const std::uint8_t* from = picture + static_cast<std::size_t>(sourceRow) * kScreenWidth;
    if (factor_ > 0) {
      DrawRowWhole(from + source.x, source.width, line, target);
    } else {
      for (int x = 0; x < out.width; ++x) {
        const std::uint32_t colour =
            target.colours[from[sourceColumn_[static_cast<std::size_t>(out.x - area_.x + x)]] & 15];
        std::memcpy(line + static_cast<std::size_t>(x) * 4, &colour, 4);
      }
    }
    previous = line;
    previousSourceRow = sourceRow;
  }
}

}  // namespace drels
