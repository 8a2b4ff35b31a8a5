#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/kit/picture_fit.h"

namespace drels {

// A 32-bit pixel buffer that the picture is drawn into: the window's own pixels, or a strip of
// them. `pixels` holds the output pixel (originX, originY).
struct PixelTarget {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;                            // bytes from one row to the next
  std::array<std::uint32_t, 16> colours{};  // the palette in the buffer's pixel format
  int originX = 0;
  int originY = 0;
};

// Draws parts of the picture into an output area. At a whole factor every picture pixel becomes
// the same square. Otherwise, as SetArea places it, nearest-neighbour: each output pixel takes
// the picture pixel it falls on; or, as SetScale places it, filtered: each output pixel is the
// average of the picture pixels it covers, weighted by how much of it each covers, so that a
// shrunk stroke becomes a fainter one instead of dropping out, and enlarged, every picture pixel
// keeps its width and only the output pixels at its edges are shared with its neighbours.
class PictureScaler {
 public:
  // Where the whole picture goes on the output (see FitPicture), nearest-neighbour.
  void SetArea(PictureRect area);
  // The picture at a scale of its own (see FitPictureInBox), filtered where it is not whole.
  // Filtering averages each byte of the pixel format apart, so it takes a format of one byte
  // per channel (RGBA, BGRX, ...); a byte that all colours have alike (alpha) is kept as it is.
  void SetScale(const PictureScale& scale);
  const PictureRect& Area() const { return area_; }

  // The output rectangle that shows the picture rectangle `source`.
  PictureRect OutputOf(const PictureRect& source) const;
  // Draws picture rectangle `source` of `picture` (640 x 480 colour indices) into `target`.
  void Draw(const std::uint8_t* picture, const PictureRect& source,
            const PixelTarget& target) const;
  // Draws only the output rows from `top` to before `bottom` of what Draw would draw.
  void DrawRows(const std::uint8_t* picture, const PictureRect& source, int top, int bottom,
                const PixelTarget& target) const;

 private:
  // For one axis of a filtered picture: the picture pixels that each output pixel covers, and
  // by how much.
  struct Taps {
    void Make(int count, double scale, int length);
    std::vector<int> first;        // for each output pixel, the first picture pixel it covers
    std::vector<int> start;        // where its weights begin in `weights`, and the next one's
    std::vector<double> weights;   // for first, first + 1, ...
    std::vector<int> outputFirst;  // for each picture pixel, the first output pixel it is in
    std::vector<int> outputEnd;    // and one past the last
  };

  // First output column (row) at or right of (below) picture column (row) `at`.
  int OutputColumn(int at) const;
  int OutputRow(int at) const;
  void DrawRowWhole(const std::uint8_t* from, int count, std::uint8_t* line,
                    const PixelTarget& target) const;
  // Where output pixel (x, y) is in `target`.
  static std::uint8_t* PixelAt(const PixelTarget& target, int x, int y);
  void DrawFiltered(const std::uint8_t* picture, const PictureRect& out,
                    const PixelTarget& target) const;

  PictureRect area_{};
  int factor_ = 0;                           // the whole factor of the area, 0 when it is shrunk
  bool filtered_ = false;                    // placed by SetScale at a scale that is not whole
  std::vector<std::uint16_t> sourceColumn_;  // for each output column of the area
  std::vector<std::uint16_t> sourceRow_;     // for each output row of the area
  Taps columns_;
  Taps rows_;
};

}  // namespace drels
