#include <cstdint>
#include <utility>
#include <vector>

#include "console/raster.h"

namespace drels {

// A scanline fill: each seed grows into the whole run of its row between border pixels, and
// the rows above and below get one seed per run of open pixels along it. The visited mask,
// not the colours, says where the fill has been, so a fill colour already on the screen (or
// equal to what is being filled) can neither stop it early nor make it loop.
void FillRegionOn(Screen& screen, int x, int y, int fill, int border) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  const int borderIndex = border & 15;
  std::vector<bool> visited(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, false);
  auto open = [&](int px, int py) {
    return !visited[static_cast<std::size_t>(py) * kScreenWidth + px] &&
           screen.At(px, py) != borderIndex;
  };

  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    int right = sx;
    while (right < kScreenWidth - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      visited[static_cast<std::size_t>(sy) * kScreenWidth + px] = true;
      screen.Set(px, sy, fill);
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kScreenHeight) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        bool isOpen = open(px, ny);
        if (isOpen && !inRun) seeds.emplace_back(px, ny);
        inRun = isOpen;
      }
    }
  }
}

}  // namespace drels
