#include "console/kit/changed_rects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace drels {
namespace {

// Rows are compared eight pixels at a time: a byte at a time, a fast world's frames spent most
// of their time here (a browser's library compares memory a byte at a time too).
constexpr int kWordPixels = 8;
static_assert(kScreenWidth % kWordPixels == 0);

std::uint64_t Word(const std::uint8_t* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The first and last column where two rows differ; first > last when they are the same.
void DifferingColumns(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
  int begin = 0;
  while (begin < kScreenWidth && Word(a + begin) == Word(b + begin)) begin += kWordPixels;
  if (begin == kScreenWidth) {
    first = kScreenWidth;
    last = kScreenWidth - 1;
    return;
  }
  int end = kScreenWidth;  // one past the last word that differs; there is one from `begin` on
  while (Word(a + end - kWordPixels) == Word(b + end - kWordPixels)) end -= kWordPixels;
  first = begin;
  while (a[first] == b[first]) ++first;
  last = end - 1;
  while (a[last] == b[last]) --last;
}

// FindChangedRects over the rows for which `changed(y)` says they may differ.
template <typename RowMayDiffer>
void FindChangedRows(const std::uint8_t* now, const std::uint8_t* shown,
                     std::vector<PictureRect>& rects, RowMayDiffer changed) {
  rects.clear();
  for (int band = 0; band < kScreenHeight; band += kChangedBandRows) {
    int left = kScreenWidth;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = band; y < std::min(band + kChangedBandRows, kScreenHeight); ++y) {
      if (!changed(y)) continue;
      const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
      int first = 0;
      int last = 0;
      DifferingColumns(now + row, shown + row, first, last);
      if (first > last) continue;
      left = std::min(left, first);
      right = std::max(right, last);
      if (top < 0) top = y;
      bottom = y;
    }
    if (top >= 0) rects.push_back({left, top, right - left + 1, bottom - top + 1});
  }
}

}  // namespace

void FindChangedRects(const std::uint8_t* now, const std::uint8_t* shown,
                      std::vector<PictureRect>& rects) {
  FindChangedRows(now, shown, rects, [](int) { return true; });
}

void FindChangedRects(const Screen& screen, const std::uint8_t* shown, std::uint64_t since,
                      std::vector<PictureRect>& rects) {
  FindChangedRows(screen.Data(), shown, rects,
                  [&screen, since](int y) { return screen.RowGeneration(y) > since; });
}

PictureChanges::PictureChanges(const Screen& screen)
    : screen_(screen),
      shown_(screen.Data(), screen.Data() + static_cast<std::size_t>(kScreenWidth) * kScreenHeight),
      generation_(screen.Generation()) {}

const std::vector<PictureRect>& PictureChanges::Take() {
  const std::uint64_t since = generation_;
  generation_ = screen_.Generation();
  if (whole_ || stale_) {
    whole_ = false;
    stale_ = false;
    rects_.assign(1, PictureRect{0, 0, kScreenWidth, kScreenHeight});
  } else {
    FindChangedRects(screen_, shown_.data(), since, rects_);
  }
  for (const PictureRect& rect : rects_) {
    const std::size_t begin = static_cast<std::size_t>(rect.y) * kScreenWidth;
    std::memcpy(&shown_[begin], screen_.Row(rect.y),
                static_cast<std::size_t>(rect.height) * kScreenWidth);
  }
  return rects_;
}

}  // namespace drels
