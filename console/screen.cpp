/*
 * Writes or blanks palette pixels and stamps the rows from one rising counter.
 */
#include "console/screen.h"

namespace drels {

void Screen::Set(int x, int y, int colour) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  std::uint8_t& pixel = pixels_[static_cast<std::size_t>(y) * kScreenWidth + x];
  // Only the low four bits count: 17 becomes 1.
  const auto index = static_cast<std::uint8_t>(colour & 15);
  if (pixel == index) return;  // an unchanged pixel needs no new frame
  pixel = index;
  rowGenerations_[static_cast<std::size_t>(y)] = ++generation_;
}

// Every row gets the same new generation, even one already 0.
void Screen::Clear() {
  pixels_.fill(0);
  rowGenerations_.fill(++generation_);
}

}  // namespace drels
