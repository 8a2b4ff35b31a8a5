/*
 * Draws circles and fills through a console on a headless host, then reads the screen back pixel
 * by pixel to check their shape, clipping and limits. The tests share helpers that collect, count
 * or probe pixels by colour, with colour 0 standing for blank. Each fixture test starts with its
 * own console, but drawings pile up within a test, so loops either clear the screen or rely on the
 * previous round leaving it blank. The last test uses a bare screen to check when its generation
 * number moves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_host.h"

namespace drels {
namespace {

struct Point {
  int x;
  int y;
};

std::vector<Point> PixelsOf(const Screen& screen, int colour) {
  std::vector<Point> pixels;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (screen.At(x, y) == colour) pixels.push_back({x, y});
    }
  }
  return pixels;
}

int CountNonZero(const Screen& screen) {
  int count = 0;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) count += screen.Data()[i] != 0;
  return count;
}

// The bounds are tested before the pixel is read, so a position off the surface counts as not
// having the colour. Callers can therefore probe neighbours and clipped points freely.
bool IsOf(const Screen& screen, int x, int y, int colour) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight && screen.At(x, y) == colour;
}

class Raster : public ::testing::Test {
 protected:
  HeadlessHost host;
  // Built from the host, so it must stay declared after it: members are constructed in declaration
  // order and destroyed in reverse.
  Console console{host};
};

// The radii the world draws: feed points (0, 1, 20, 40) and bodies R x 1.15 for R = 10..40.
std::vector<float> WorldRadii() {
  std::vector<float> radii = {0, 1, 20, 40};
  for (int r = 10; r <= 40; ++r) radii.push_back(static_cast<float>(r) * 1.15f);
  return radii;
}

TEST_F(Raster, CircleIsAOnePixelWideClosedRingAtItsRoundedRadius) {
  for (float radius : WorldRadii()) {
    console.ClearScreen();
    console.DrawCircle(320, 240, radius, 14);
    // In the default rounding mode nearbyint takes halves to the even number, so 11.5 gives 12, as
    // the rounding test expects of DrawCircle.
    const int r = static_cast<int>(std::nearbyint(radius));
    const std::vector<Point> ring = PixelsOf(console.screen(), 14);
    ASSERT_FALSE(ring.empty()) << radius;
    for (const Point& p : ring) {
      const double distance = std::hypot(p.x - 320, p.y - 240);
      EXPECT_LE(std::fabs(distance - r), 0.75) << "radius " << radius;
      // A circle of radius 0 is just its centre pixel, which has no ring neighbours to count.
      if (r == 0) continue;
      // Every pixel of a thin closed ring has exactly two 8-neighbours on the ring.
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          neighbours += (dx || dy) && IsOf(console.screen(), p.x + dx, p.y + dy, 14);
        }
      }
      EXPECT_EQ(neighbours, 2) << "radius " << radius << " at " << p.x << "," << p.y;
    }
    EXPECT_TRUE(IsOf(console.screen(), 320 + r, 240, 14)) << radius;
    EXPECT_TRUE(IsOf(console.screen(), 320, 240 - r, 14)) << radius;
  }
}

TEST_F(Raster, RadiusIsRoundedToNearestWithHalvesToEven) {
  const struct {
    float radius;
    int expected;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {11.5f, 12}, {12.5f, 12}, {20.49f, 20}, {0.5f, 0}};
  for (const auto& c : cases) {
    console.ClearScreen();
    console.DrawCircle(320, 240, c.radius, 9);
    EXPECT_TRUE(IsOf(console.screen(), 320 + c.expected, 240, 9)) << c.radius;
    // The pixel count must also match a circle of the whole expected radius, drawn on a separate
    // console so that the two pictures cannot mix.
    EXPECT_EQ(PixelsOf(console.screen(), 9).size(), [&] {
      HeadlessHost other;
      Console reference(other);
      reference.DrawCircle(320, 240, static_cast<float>(c.expected), 9);
      return PixelsOf(reference.screen(), 9).size();
    }()) << c.radius;
  }
}

TEST_F(Raster, NegativeOrUndefinedRadiusDrawsNothing) {
  // -0.6 is here because it rounds to -1, while 1e30 is finite but far beyond what an int holds.
  for (float radius : {-1.0f, -0.6f, NAN, INFINITY, 1e30f}) {
    console.DrawCircle(320, 240, radius, 15);
    EXPECT_EQ(CountNonZero(console.screen()), 0) << radius;
  }
}

TEST_F(Raster, DrawingAgainInColourZeroErasesEveryPixelEvenAtTheEdges) {
  // Besides the middle and two corners, there are centres beyond each edge. From 30 pixels left of
  // the surface, radius 40 reaches in and radius 20 does not.
  const Point centres[] = {{320, 240}, {0, 0},     {639, 479}, {-30, 240}, {670, 240},
                           {320, -30}, {320, 500}, {5, 470},   {636, 3}};
  for (float radius : WorldRadii()) {
    for (const Point& c : centres) {
      console.DrawCircle(c.x, c.y, radius, 13);
      console.DrawCircle(c.x, c.y, radius, 0);
      // Stops at the first leftover pixel, since the screen is not cleared and it would spoil
      // every later round.
      ASSERT_EQ(CountNonZero(console.screen()), 0) << radius << " at " << c.x << "," << c.y;
    }
  }
}

TEST_F(Raster, CircleIsClippedAtEveryEdgeAndFarAwayCirclesDrawNothing) {
  console.DrawCircle(0, 0, 20, 12);
  EXPECT_TRUE(IsOf(console.screen(), 20, 0, 12));
  EXPECT_TRUE(IsOf(console.screen(), 0, 20, 12));
  console.ClearScreen();
  console.DrawCircle(639, 479, 20, 12);
  EXPECT_TRUE(IsOf(console.screen(), 619, 479, 12));
  EXPECT_TRUE(IsOf(console.screen(), 639, 459, 12));
  console.ClearScreen();
  // From -100 a radius of 40 reaches only to -60, so nothing touches the surface.
  console.DrawCircle(-100, -100, 40, 12);
  console.DrawCircle(32000, 32000, 40, 12);
  console.DrawCircle(-32000, 240, 40, 12);
  EXPECT_EQ(CountNonZero(console.screen()), 0);
}

TEST_F(Raster, FillInsideACircleOfTheBorderColourNeverLeaks) {
  const Point centres[] = {{320, 240}, {2, 2}, {637, 477}, {320, 0}, {0, 240}};
  for (float radius : WorldRadii()) {
    for (const Point& c : centres) {
      console.ClearScreen();
      // Colours around the circle do not stop the fill; only the border colour does.
      console.DrawCircle(c.x, c.y, radius + 3, 5);
      console.DrawCircle(c.x, c.y, radius, 15);
      // The ring's pixels may touch only at their corners, so a fill that also spread diagonally
      // would slip through. For centres near an edge the ring is cut off, and the surface's edge
      // has to close the gap.
      console.FillRegion(c.x, c.y, 12, 15);
      const int r = static_cast<int>(std::nearbyint(radius));
      const std::vector<Point> filled = PixelsOf(console.screen(), 12);
      for (const Point& p : filled) {
        ASSERT_LT(std::hypot(p.x - c.x, p.y - c.y), r + 1)
            << radius << " leaked at " << p.x << "," << p.y;
      }
      if (r >= 2) {
        EXPECT_TRUE(IsOf(console.screen(), c.x, c.y, 12)) << radius;
        // The disc inside the ring is filled completely.
        for (int y = c.y - r; y <= c.y + r; ++y) {
          for (int x = c.x - r; x <= c.x + r; ++x) {
            // Pixels from r - 1 outwards are left out because they may belong to the ring, which
            // can lie up to 0.75 from its radius. For radius 20, everything nearer than 19 must be
            // filled.
            if (std::hypot(x - c.x, y - c.y) < r - 1 && x >= 0 && y >= 0 && x < kScreenWidth &&
                y < kScreenHeight) {
              ASSERT_EQ(console.screen().At(x, y), 12) << radius << " at " << x << "," << y;
            }
          }
        }
      }
    }
  }
}

TEST_F(Raster, FillCoversAllButTheBorderAndOtherColoursInsideIt) {
  console.DrawCircle(100, 100, 30, 15);
  console.DrawCircle(100, 100, 10, 4);  // another colour inside is filled over
  console.SetPixel(100, 100, 2);
  console.FillRegion(100, 100, 4, 15);  // the fill colour is already on the screen
  // This pixel was colour 2 before the fill, so 4 shows that it was overwritten.
  EXPECT_EQ(console.screen().At(100, 100), 4);
  EXPECT_EQ(console.screen().At(110, 100), 4);
  EXPECT_EQ(console.screen().At(130, 100), 15);
  EXPECT_EQ(console.screen().At(300, 300), 0);
}

TEST_F(Raster, FillStartingOffTheSurfaceOrOnTheBorderDoesNothing) {
  // Each start lies one pixel beyond a different edge of the 640 by 480 surface.
  for (Point start : {Point{-1, 10}, Point{640, 10}, Point{10, -1}, Point{10, 480}}) {
    console.FillRegion(start.x, start.y, 3, 15);
    EXPECT_EQ(CountNonZero(console.screen()), 0);
  }
  console.DrawCircle(200, 200, 20, 15);
  const int ring = CountNonZero(console.screen());
  console.FillRegion(220, 200, 3, 15);  // a border pixel
  EXPECT_EQ(CountNonZero(console.screen()), ring);
}

TEST_F(Raster, FillWithoutBorderCoversTheWholeSurface) {
  console.FillRegion(0, 0, 6, 15);
  // No pixel has the border colour, so only the surface's edges stop the fill, and all 307200
  // pixels take colour 6.
  EXPECT_EQ(PixelsOf(console.screen(), 6).size(),
            static_cast<std::size_t>(kScreenWidth * kScreenHeight));
}

TEST(Screen, CountsOnlyRealChanges) {
  Screen screen;
  const auto before = screen.Generation();
  screen.Set(5, 10, 3);
  screen.Set(7, 30, 3);
  EXPECT_GT(screen.Generation(), before);
  // A second baseline, taken after the real changes, so that the two calls below must leave the
  // number exactly as it is.
  const auto unchanged = screen.Generation();
  screen.Set(5, 10, 3);    // the same colour again
  screen.Set(-1, 500, 3);  // off the surface
  EXPECT_EQ(screen.Generation(), unchanged);
  screen.Clear();
  EXPECT_GT(screen.Generation(), unchanged);
  EXPECT_EQ(screen.At(5, 10), 0);
}

}  // namespace
}  // namespace drels
