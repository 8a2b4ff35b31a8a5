/*
 * Scales the picture, one colour number to a byte, into a buffer of 4-byte pixels: by a whole
 * factor, by copying one picture pixel for each output pixel, or by a filter that weighs the
 * picture pixels under each output pixel. SetScale or SetArea comes first and fills the tables
 * that the other methods only read. OutputOf turns a picture rectangle into the output pixels it
 * touches, and DrawRows cuts these to a band of rows and draws them. `filtered_` selects the
 * filter; without it, `factor_` above 0 selects the whole factor.
 */
#include "console/kit/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/screen.h"

namespace drels {
namespace {

// A weighted sum of bytes as a byte: rounded to the nearest, a half to the even one, and held
// to 0..255 (as a browser's Uint8ClampedArray stores a number, which the page's own filter did;
// the same rule keeps its pictures).
std::uint8_t ByteOf(double value) {
  // Negated so that NaN ends here too, before the conversions to a byte below.
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  const double down = std::floor(value);
  const double half = down + 0.5;
  if (value > half) return static_cast<std::uint8_t>(down + 1);
  if (value < half) return static_cast<std::uint8_t>(down);
  // Only an exact half arrives here: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<std::uint8_t>(std::fmod(down, 2) == 0 ? down : down + 1);
}

}  // namespace

// Output pixel i covers the picture from i / scale to (i + 1) / scale (or the picture's end);
// each picture pixel in it weighs the part of the output pixel it covers. The order of the
// operations is part of the result: pictures are compared pixel for pixel.
void PictureScaler::Taps::Make(int count, double scale, int length) {
  first.assign(static_cast<std::size_t>(length), 0);
  start.assign(static_cast<std::size_t>(length) + 1, 0);
  weights.clear();
  // `length` is above every output index, so the first std::min below replaces it; a picture pixel
  // that no output pixel covers keeps first and end equal, an empty range.
  outputFirst.assign(static_cast<std::size_t>(count), length);
  outputEnd.assign(static_cast<std::size_t>(count), length);
  for (int i = 0; i < length; ++i) {
    // At scale 1.5, output pixel 1 covers the picture from 0.667 to 1.333: a third of pixel 0 and
    // a third of pixel 1, each weighing 1/3 * 1.5 = 0.5.
    const double from = i / scale;
    const double to = std::min(static_cast<double>(count), (i + 1) / scale);
    const int p0 = static_cast<int>(std::floor(from));
    first[static_cast<std::size_t>(i)] = p0;
    start[static_cast<std::size_t>(i)] = static_cast<int>(weights.size());
    for (int p = p0; p < to; ++p) {
      weights.push_back((std::min(to, p + 1.0) - std::max(from, static_cast<double>(p))) * scale);
      const auto at = static_cast<std::size_t>(p);
      outputFirst[at] = std::min(outputFirst[at], i);
      // `i` only rises, so the last write leaves the end just past the last output pixel that uses
      // `p`.
      outputEnd[at] = i + 1;
    }
  }
  // One entry past the last output pixel, so that start[i + 1] - start[i] is the number of weights
  // for the last one too.
  start[static_cast<std::size_t>(length)] = static_cast<int>(weights.size());
}

// A whole scale needs no blending and goes to SetArea: 2.0 gives a 1280 x 960 area with factor 2,
// while 1.5 gives a filtered 960 x 720.
void PictureScaler::SetScale(const PictureScale& scale) {
  const PictureRect area = ScaledArea(scale);
  const double whole = std::floor(scale.scale);
  if (whole >= 1 && whole == scale.scale) {
    SetArea(area);
    return;
  }
  area_ = area;
  factor_ = 0;
  filtered_ = area.width > 0 && area.height > 0;
  sourceColumn_.clear();
  sourceRow_.clear();
  // An area rounded down to nothing leaves all tables empty; OutputOf then gives an empty
  // rectangle and DrawRows returns before it reads them.
  if (!filtered_) {
    columns_ = {};
    rows_ = {};
    return;
  }
  columns_.Make(kScreenWidth, scale.scale, area.width);
  rows_.Make(kScreenHeight, scale.scale, area.height);
}

void PictureScaler::SetArea(PictureRect area) {
  area_ = area;
  filtered_ = false;
  columns_ = {};
  rows_ = {};
  const int factor = area.width / kScreenWidth;
  // Both axes must have the same exact factor: 1280 x 960 gives 2, but 1280 x 900 gives 0 and is
  // drawn through the tables below.
  const bool whole =
      factor > 0 && area.width == factor * kScreenWidth && area.height == factor * kScreenHeight;
  factor_ = whole ? factor : 0;
  sourceColumn_.resize(static_cast<std::size_t>(std::max(area.width, 0)));
  sourceRow_.resize(static_cast<std::size_t>(std::max(area.height, 0)));
  for (int x = 0; x < area.width; ++x) {
    // Multiplying before dividing keeps the fraction until the end: at width 960, output columns 0
    // to 5 take picture columns 0, 0, 1, 2, 2, 3.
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

// The result is in output coordinates, with the area's corner added. Unfiltered, neighbouring
// picture rectangles give output rectangles that meet without overlap; filtered, they may share
// the output pixels that blend both. A filtered `source` must lie inside the picture, as its edges
// index the tables.
PictureRect PictureScaler::OutputOf(const PictureRect& source) const {
  if (filtered_) {
    // An empty rectangle has no last pixel, and source.x + source.width - 1 could index before the
    // table.
    if (source.width <= 0 || source.height <= 0) return {area_.x, area_.y, 0, 0};
    const auto index = [](int at) { return static_cast<std::size_t>(at); };
    const int left = columns_.outputFirst[index(source.x)];
    const int right = columns_.outputEnd[index(source.x + source.width - 1)];
    const int top = rows_.outputFirst[index(source.y)];
    const int bottom = rows_.outputEnd[index(source.y + source.height - 1)];
    return {area_.x + left, area_.y + top, std::max(0, right - left), std::max(0, bottom - top)};
  }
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
    // The mask keeps the index within the 16 colours, whatever the upper bits of the byte hold.
    const std::uint32_t colour = target.colours[from[i] & 15];
    for (int k = 0; k < factor_; ++k) {
      std::memcpy(line, &colour, 4);
      line += 4;
    }
  }
}

// `target.pixels` holds output pixel (originX, originY), so a target may be a part of the output;
// `pitch` is the step in bytes from one row to the next.
std::uint8_t* PictureScaler::PixelAt(const PixelTarget& target, int x, int y) {
  return target.pixels + static_cast<std::ptrdiff_t>(y - target.originY) * target.pitch +
         static_cast<std::ptrdiff_t>(x - target.originX) * 4;
}

void PictureScaler::Draw(const std::uint8_t* picture, const PictureRect& source,
                         const PixelTarget& target) const {
  const PictureRect out = OutputOf(source);
  DrawRows(picture, source, out.y, out.y + out.height, target);
}

// `top` and `bottom` are output rows, `bottom` not included, and are cut to the rows that `source`
// touches. Each call starts without a previous row, so a band never copies from a row outside
// itself.
void PictureScaler::DrawRows(const std::uint8_t* picture, const PictureRect& source, int top,
                             int bottom, const PixelTarget& target) const {
  PictureRect out = OutputOf(source);
  const int from = std::max(top, out.y);
  const int to = std::min(bottom, out.y + out.height);
  out.y = from;
  out.height = to - from;
  if (out.width <= 0 || out.height <= 0) return;
  if (filtered_) {
    DrawFiltered(picture, out, target);
    return;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 4;
  const std::uint8_t* previous = nullptr;
  // No picture row is -1, so the first line is always drawn in full and `previous` is set before
  // the copy below reads it.
  int previousSourceRow = -1;
  for (int y = out.y; y < out.y + out.height; ++y) {
    std::uint8_t* line = PixelAt(target, out.x, y);
    const int sourceRow = sourceRow_[static_cast<std::size_t>(y - area_.y)];
    if (sourceRow == previousSourceRow) {
      std::memcpy(line, previous, rowBytes);  // the same picture row, scaled up
      continue;
    }
    const std::uint8_t* from = picture + static_cast<std::size_t>(sourceRow) * kScreenWidth;
    if (factor_ > 0) {
      // At a whole factor OutputColumn(at) is exactly at * factor_, so source.width pixels written
      // factor_ times fill out.width.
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

// Each output pixel of `out` as the weighted sum of the picture pixels it covers, each byte of
// the pixel format apart; bytes that every colour has alike are kept as the colours have them.
void PictureScaler::DrawFiltered(const std::uint8_t* picture, const PictureRect& out,
                                 const PixelTarget& target) const {
  std::array<std::array<double, 4>, 16> bytes{};
  std::array<std::uint8_t, 4> first{};
  std::memcpy(first.data(), &target.colours[0], 4);
  // A byte equal in all 16 colours is copied instead of summed, so the rounding of the weights
  // cannot change it.
  std::array<bool, 4> kept{true, true, true, true};
  for (std::size_t c = 0; c < 16; ++c) {
    std::array<std::uint8_t, 4> colour{};
    std::memcpy(colour.data(), &target.colours[c], 4);
    for (std::size_t k = 0; k < 4; ++k) {
      bytes[c][k] = colour[k];
      kept[k] = kept[k] && colour[k] == first[k];
    }
  }
  // `out` is in output coordinates while the tables count from the area's corner, hence the
  // subtraction of area_.x and area_.y.
  for (int y = out.y; y < out.y + out.height; ++y) {
    const auto j = static_cast<std::size_t>(y - area_.y);
    const int rowFirst = rows_.first[j];
    const double* rowWeights = rows_.weights.data() + rows_.start[j];
    const int rowTaps = rows_.start[j + 1] - rows_.start[j];
    std::uint8_t* line = PixelAt(target, out.x, y);
    for (int x = out.x; x < out.x + out.width; ++x) {
      const auto i = static_cast<std::size_t>(x - area_.x);
      const int columnFirst = columns_.first[i];
      const double* columnWeights = columns_.weights.data() + columns_.start[i];
      const int columnTaps = columns_.start[i + 1] - columns_.start[i];
      std::array<double, 4> sum{};
      for (int v = 0; v < rowTaps; ++v) {
        const std::uint8_t* from =
            picture + static_cast<std::size_t>(rowFirst + v) * kScreenWidth + columnFirst;
        for (int u = 0; u < columnTaps; ++u) {
          // The share of a picture pixel is its row share times its column share: at scale 1.5,
          // output pixel (1, 1) takes 0.5 * 0.5 = 0.25 from each of four pixels.
          const double weight = rowWeights[v] * columnWeights[u];
          const std::array<double, 4>& colour = bytes[from[u] & 15];
          for (std::size_t k = 0; k < 4; ++k) sum[k] += colour[k] * weight;
        }
      }
      std::array<std::uint8_t, 4> pixel{};
      // Rounding happens once, after the whole sum; rounding each part would add up the errors.
      for (std::size_t k = 0; k < 4; ++k) pixel[k] = kept[k] ? first[k] : ByteOf(sum[k]);
      std::memcpy(line + static_cast<std::ptrdiff_t>(x - out.x) * 4, pixel.data(), 4);
    }
  }
}

}  // namespace drels
