#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "console/kit/picture_fit.h"
#include "console/kit/picture_scaler.h"

namespace drels {

// Shows parts of the picture through a buffer of bounded size, however large the window: the
// output of each picture rectangle is drawn in strips of whole output rows into the buffer and
// handed to the platform one strip at a time, so no buffer grows with the window.
class StripPainter {
 public:
  // The most the buffer holds: a strip of 4K rows at 4 bytes a pixel is 16 rows of it.
  static constexpr std::size_t kMostBytes = 256 * 1024;

  // `out` is the strip's output rectangle; its pixels start at `pixels`, `pitch` bytes a row.
  using Put = std::function<void(const PictureRect& out, const std::uint8_t* pixels, int pitch)>;

  // Draws the output of picture rectangle `source` of `picture` (640 x 480 colour indices) by
  // `scaler`, in `colours` (the palette in the platform's pixel format), and puts it strip by
  // strip, top to bottom.
  void Paint(const PictureScaler& scaler, const std::uint8_t* picture, const PictureRect& source,
             const std::array<std::uint32_t, 16>& colours, const Put& put);

  // How many bytes the buffer holds now (at most kMostBytes).
  std::size_t Capacity() const { return buffer_.capacity(); }

 private:
  std::vector<std::uint8_t> buffer_;
};

}  // namespace drels
