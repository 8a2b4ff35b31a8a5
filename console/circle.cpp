#include <cmath>
#include <cstdint>

#include "console/raster.h"

namespace drels {
namespace {

// Beyond this radius an outline is longer than any use of it; it is not drawn.
constexpr float kLargestRadius = 1 << 20;

void PlotOctants(Screen& screen, std::int64_t cx, std::int64_t cy, std::int64_t dx, std::int64_t dy,
                 int colour) {
  const std::int64_t points[8][2] = {{cx + dx, cy + dy}, {cx + dy, cy + dx}, {cx - dy, cy + dx},
                                     {cx - dx, cy + dy}, {cx - dx, cy - dy}, {cx - dy, cy - dx},
                                     {cx + dy, cy - dx}, {cx + dx, cy - dy}};
  for (const auto& p : points) {
    if (p[0] >= 0 && p[0] < kScreenWidth && p[1] >= 0 && p[1] < kScreenHeight) {
      screen.Set(static_cast<int>(p[0]), static_cast<int>(p[1]), colour);
    }
  }
}

}  // namespace

// The integer midpoint algorithm: one octant is walked from (r, 0) towards the diagonal, each
// step moving up one row and, when the midpoint lies outside the circle, one column in; the
// other seven octants are its mirror images. The result is 8-connected and one pixel wide: a
// point on the diagonal reached by a straight step would only fill the corner between its
// neighbour and that neighbour's mirror image, which already touch, so it is left out.
void DrawCircleOn(Screen& screen, int x, int y, float radius, int colour) {
  if (!std::isfinite(radius) || radius > kLargestRadius) return;
  const auto r = static_cast<std::int64_t>(std::nearbyint(radius));  // ties to even
  if (r < 0) return;
  std::int64_t dx = r;
  std::int64_t dy = 0;
  std::int64_t decision = 1 - r;
  bool steppedIn = true;  // whether the last step moved a column in
  while (dx >= dy) {
    const bool cornerOnly = dx == dy && dy > 0 && !steppedIn;
    if (!cornerOnly) PlotOctants(screen, x, y, dx, dy, colour);
    ++dy;
    steppedIn = decision >= 0;
    if (decision < 0) {
      decision += 2 * dy + 1;
    } else {
      --dx;
      decision += 2 * (dy - dx) + 1;
    }
  }
}

}  // namespace drels
