#include "console/screen.h"

#include <algorithm>

namespace drels {

void Screen::Set(int x, int y, int colour) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  std::uint8_t& pixel = pixels_[static_cast<std::size_t>(y) * kScreenWidth + x];
  const auto index = static_cast<std::uint8_t>(colour & 15);
  if (pixel == index) return;  // an unchanged pixel needs no new frame
  pixel = index;
  ++generation_;
  dirtyFirst_ = std::min(dirtyFirst_, y);
  dirtyLast_ = std::max(dirtyLast_, y);
}

void Screen::Clear() {
  pixels_.fill(0);
  ++generation_;
  dirtyFirst_ = 0;
  dirtyLast_ = kScreenHeight - 1;
}

Screen::RowBand Screen::TakeDirtyRows() {
  RowBand band{dirtyFirst_, dirtyLast_};
  dirtyFirst_ = kScreenHeight;
  dirtyLast_ = -1;
  return band;
}

}  // namespace drels
