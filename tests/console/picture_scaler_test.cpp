/*
 * Checks where PictureScaler puts picture pixels in an output, enlarged and shrunk. SetArea fixes
 * the place and size first; then OutputOf tells which output pixels a source rectangle covers and
 * Draw fills them with palette colours. The last case adds FindChangedRects, whose rectangles must
 * be enough to turn the old picture into the new one.
 */
#include "console/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "console/changed_rects.h"
#include "console/screen.h"

namespace drels {

// It stands outside the unnamed namespace, beside PictureRect, so that GoogleTest finds it by the
// argument's type and prints rectangles readably on a failure.
std::ostream& operator<<(std::ostream& out, const PictureRect& r) {
  return out << '{' << r.x << ',' << r.y << ',' << r.width << ',' << r.height << '}';
}

namespace {

constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// An output of the given size, filled with a value no colour has.
struct Output {
  // `target` points into this object's own `pixels`, so they must keep their size and place while
  // it is drawn to. Colour i is 100 + i, which lets a test read the index back: 104 is colour 4.
  Output(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0xDEAD) {
    for (std::size_t i = 0; i < 16; ++i) target.colours[i] = static_cast<std::uint32_t>(100 + i);
    target.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
    target.pitch = w * 4;
  }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
  PixelTarget target;
};

TEST(PictureScaler, WholeFactorMakesEachPixelASquareAndTouchesNothingElse) {
  PictureScaler scaler;
  // The factor is 2, and the 64 rows left over are split into 32 above and 32 below.
  scaler.SetArea(FitPicture(1280, 1024));  // {0, 32, 1280, 960}
  // x is 1 * 2 and y is 32 + 1 * 2.
  EXPECT_EQ(scaler.OutputOf({1, 1, 1, 1}), (PictureRect{2, 34, 2, 2}));
  EXPECT_EQ(scaler.OutputOf({0, 0, kScreenWidth, kScreenHeight}), (PictureRect{0, 32, 1280, 960}));

  std::vector<std::uint8_t> picture(kPicturePixels, 0);
  picture[1 * kScreenWidth + 1] = 4;
  Output out(1280, 1024);
  scaler.Draw(picture.data(), {1, 1, 2, 1}, out.target);
  // The loops go one pixel beyond the two squares on each side, where the fill must be untouched.
  for (int y = 33; y <= 36; ++y) {
    for (int x = 1; x <= 6; ++x) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      std::uint32_t want = 0xDEAD;
      if (y >= 34 && y <= 35 && x >= 2 && x <= 3) want = 104;
      if (y >= 34 && y <= 35 && x >= 4 && x <= 5) want = 100;
      EXPECT_EQ(out.At(x, y), want);
    }
  }
}

TEST(PictureScaler, ShrunkPictureTakesThePixelEachOutputPixelFallsOn) {
  PictureScaler scaler;
  scaler.SetArea(FitPicture(320, 240));
  EXPECT_EQ(scaler.OutputOf({2, 2, 1, 1}), (PictureRect{1, 1, 1, 1}));
  // At half size output pixel 0 takes source pixel 0 and output pixel 1 takes source pixel 2, so
  // source pixel 1 is passed over and its rectangle is empty.
  EXPECT_EQ(scaler.OutputOf({1, 1, 1, 1}).width, 0);  // no output pixel falls on it

  std::vector<std::uint8_t> picture(kPicturePixels, 0);
  picture[2 * kScreenWidth + 2] = 12;
  Output out(320, 240);
  scaler.Draw(picture.data(), {0, 0, kScreenWidth, kScreenHeight}, out.target);
  EXPECT_EQ(out.At(1, 1), 112u);
  EXPECT_EQ(out.At(0, 0), 100u);
  EXPECT_EQ(out.At(319, 239), 100u);
}

// What the window shows after drawing only the changed rectangles must be what drawing the
// whole new picture gives, at a whole factor and shrunk.
TEST(PictureScaler, DrawingTheChangedRectanglesEqualsDrawingEverything) {
  std::mt19937 random(7);
  // 800 x 400 is the shrunk case, being lower than the picture's 480 rows; 640 x 480 is one to
  // one.
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{800, 400}, std::pair{640, 480}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    PictureScaler scaler;
    scaler.SetArea(FitPicture(w, h));
    std::vector<std::uint8_t> shown(kPicturePixels, 0);
    for (std::uint8_t& p : shown) p = static_cast<std::uint8_t>(random() % 16);
    std::vector<std::uint8_t> now = shown;
    // At most 200 pixels change, since a place may come up twice or get the colour it had.
    for (int i = 0; i < 200; ++i) {
      now[random() % kPicturePixels] = static_cast<std::uint8_t>(random() % 16);
    }
    Output partial(w, h);
    // The output has to hold the old picture first, as the rectangles cover just what differs from
    // it.
    scaler.Draw(shown.data(), {0, 0, kScreenWidth, kScreenHeight}, partial.target);
    std::vector<PictureRect> rects;
    FindChangedRects(now.data(), shown.data(), rects);
    for (const PictureRect& r : rects) scaler.Draw(now.data(), r, partial.target);
    Output whole(w, h);
    scaler.Draw(now.data(), {0, 0, kScreenWidth, kScreenHeight}, whole.target);
    // This compares the borders too, which both outputs must leave at their fill.
    EXPECT_EQ(partial.pixels, whole.pixels);
  }
}

}  // namespace
}  // namespace drels
