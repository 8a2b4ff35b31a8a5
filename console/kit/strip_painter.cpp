/*
 * Cuts an output rectangle into strips that share one buffer, each drawn by the scaler and handed
 * to `put` before the next overwrites it.
 */
#include "console/kit/strip_painter.h"

#include <algorithm>

namespace drels {

void StripPainter::Paint(const PictureScaler& scaler, const std::uint8_t* picture,
                         const PictureRect& source, const std::array<std::uint32_t, 16>& colours,
                         const Put& put) {
  const PictureRect out = scaler.OutputOf(source);
  if (out.width <= 0 || out.height <= 0) return;
  const int pitch = out.width * 4;
  // At 3840 pixels wide a row takes 15360 bytes, so 262144 / 15360 gives 17 rows. At least one, or
  // the loop below would never advance.
  const int rows = std::max(1, static_cast<int>(kMostBytes / static_cast<std::size_t>(pitch)));
  const int stripRows = std::min(rows, out.height);
  buffer_.resize(static_cast<std::size_t>(stripRows) * static_cast<std::size_t>(pitch));
  for (int top = out.y; top < out.y + out.height; top += stripRows) {
    const int bottom = std::min(top + stripRows, out.y + out.height);
    PixelTarget target;
    target.pixels = buffer_.data();
    target.pitch = pitch;
    target.colours = colours;
    target.originX = out.x;
    // Moves with the strip, so that output row `top` lands in the buffer's first row.
    target.originY = top;
    scaler.DrawRows(picture, source, top, bottom, target);
    put(PictureRect{out.x, top, out.width, bottom - top}, buffer_.data(), pitch);
  }
}

}  // namespace drels
