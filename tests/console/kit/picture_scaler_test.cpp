#include "console/kit/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "console/kit/changed_rects.h"
#include "console/screen.h"

namespace drels {

std::ostream& operator<<(std::ostream& out, const PictureRect& r) {
  return out << '{' << r.x << ',' << r.y << ',' << r.width << ',' << r.height << '}';
}

namespace {

constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// An output of the given size, filled with a value no colour has.
struct Output {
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
  scaler.SetArea(FitPicture(1280, 1024));  // {0, 32, 1280, 960}
  EXPECT_EQ(scaler.OutputOf({1, 1, 1, 1}), (PictureRect{2, 34, 2, 2}));
  EXPECT_EQ(scaler.OutputOf({0, 0, kScreenWidth, kScreenHeight}), (PictureRect{0, 32, 1280, 960}));

  std::vector<std::uint8_t> picture(kPicturePixels, 0);
  picture[1 * kScreenWidth + 1] = 4;
  Output out(1280, 1024);
  scaler.Draw(picture.data(), {1, 1, 2, 1}, out.target);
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
// whole new picture gives, at a whole factor, shrunk, and filtered at scales that are not whole
// (where an output pixel shares picture pixels with its neighbours).
TEST(PictureScaler, DrawingTheChangedRectanglesEqualsDrawingEverything) {
  struct Case {
    int width;
    int height;
    bool filtered;
  };
  std::mt19937 random(7);
  for (const Case& c : {Case{1920, 1080, false}, Case{800, 400, false}, Case{640, 480, false},
                        Case{800, 400, true}, Case{1170, 1400, true}, Case{300, 700, true}}) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << (c.filtered ? " filtered" : ""));
    PictureScaler scaler;
    if (c.filtered) {
      scaler.SetScale(FitPictureInBox(c.width, c.height));
    } else {
      scaler.SetArea(FitPicture(c.width, c.height));
    }
    std::vector<std::uint8_t> shown(kPicturePixels, 0);
    for (std::uint8_t& p : shown) p = static_cast<std::uint8_t>(random() % 16);
    std::vector<std::uint8_t> now = shown;
    for (int i = 0; i < 200; ++i) {
      now[random() % kPicturePixels] = static_cast<std::uint8_t>(random() % 16);
    }
    now[0] = now[kPicturePixels - 1] = 3;  // the corners too
    Output partial(c.width, c.height);
    scaler.Draw(shown.data(), {0, 0, kScreenWidth, kScreenHeight}, partial.target);
    std::vector<PictureRect> rects;
    FindChangedRects(now.data(), shown.data(), rects);
    for (const PictureRect& r : rects) scaler.Draw(now.data(), r, partial.target);
    Output whole(c.width, c.height);
    scaler.Draw(now.data(), {0, 0, kScreenWidth, kScreenHeight}, whole.target);
    EXPECT_EQ(partial.pixels, whole.pixels);
  }
}

// The page's colours: red, green, blue and alpha bytes.
void UsePageColours(Output& out) {
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(kPalette[i] >> 16),
                                  static_cast<std::uint8_t>(kPalette[i] >> 8),
                                  static_cast<std::uint8_t>(kPalette[i]), 255};
    std::memcpy(&out.target.colours[i], rgba, 4);
  }
}

std::array<std::uint8_t, 4> Bytes(std::uint32_t pixel) {
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &pixel, 4);
  return bytes;
}

TEST(PictureScaler, FilteredPixelIsTheWeightedAverageOfThePixelsItCovers) {
  using Rgba = std::array<std::uint8_t, 4>;
  PictureScaler scaler;
  std::vector<std::uint8_t> picture(kPicturePixels, 0);

  // At a half each output pixel is a square of four: one white pixel in it is a quarter of
  // white (63.75), and the alpha byte, the same in all colours, stays whole. Two of 0x55 make
  // 42.5, rounded to the even byte as the page's pictures always were.
  picture[2 * kScreenWidth + 3] = 15;
  picture[2 * kScreenWidth + 4] = picture[3 * kScreenWidth + 5] = 8;
  scaler.SetScale({0, 0, 0.5});
  Output half(320, 240);
  UsePageColours(half);
  scaler.Draw(picture.data(), {0, 0, kScreenWidth, kScreenHeight}, half.target);
  EXPECT_EQ(Bytes(half.At(1, 1)), (Rgba{64, 64, 64, 255}));
  EXPECT_EQ(Bytes(half.At(2, 1)), (Rgba{42, 42, 42, 255}));
  EXPECT_EQ(Bytes(half.At(3, 1)), (Rgba{0, 0, 0, 255}));

  // At three quarters a one-pixel stroke, wherever it falls among the output pixels, stays in
  // the picture as a fainter one: its output pixels add up to three quarters of its colour.
  std::fill(picture.begin(), picture.end(), 0);
  const int strokes[] = {100, 105, 110, 115};  // each at another place in the output's pixels
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x : strokes) picture[static_cast<std::size_t>(y) * kScreenWidth + x] = 15;
  }
  scaler.SetScale({0, 0, 0.75});
  Output shrunk(480, 360);
  UsePageColours(shrunk);
  scaler.Draw(picture.data(), {0, 0, kScreenWidth, kScreenHeight}, shrunk.target);
  for (int x : strokes) {
    SCOPED_TRACE(testing::Message() << "stroke at " << x);
    const PictureRect out = scaler.OutputOf({x, 0, 1, kScreenHeight});
    ASSERT_GE(out.width, 1);
    for (int y : {0, 181, 359}) {
      int sum = 0;
      int brightest = 0;
      for (int i = out.x; i < out.x + out.width; ++i) {
        const int red = Bytes(shrunk.At(i, y))[0];
        sum += red;
        brightest = std::max(brightest, red);
      }
      EXPECT_NEAR(sum, 255 * 0.75, 1.0) << "row " << y;
      EXPECT_GT(brightest, 0);
      EXPECT_LT(brightest, 255);
    }
  }
}

// Filtered, the picture covers its area and nothing else: one colour all over stays that colour
// (the weights of every output pixel add up to one), but where an edge pixel lies partly beyond
// the picture, which the output's black shares.
TEST(PictureScaler, FilteredPictureFillsItsAreaAndTouchesNothingElse) {
  for (const auto& [w, h] : {std::pair{800, 400}, std::pair{1170, 1400}, std::pair{300, 700}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    PictureScaler scaler;
    scaler.SetScale(FitPictureInBox(w, h));
    const PictureRect area = scaler.Area();
    std::vector<std::uint8_t> picture(kPicturePixels, 9);
    Output out(w, h);
    UsePageColours(out);
    scaler.Draw(picture.data(), {0, 0, kScreenWidth, kScreenHeight}, out.target);
    const std::uint32_t colour = out.target.colours[9];
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool inside =
            x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
        const bool edge = x == area.x + area.width - 1 || y == area.y + area.height - 1;
        if (inside && !edge && out.At(x, y) != colour) ++wrong;
        if (!inside && out.At(x, y) != 0xDEAD) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The page's boxes of a whole factor get the desktop's squares, pixel for pixel.
TEST(PictureScaler, WholeScaleDrawsTheWholeFactorsSquares) {
  std::mt19937 random(3);
  std::vector<std::uint8_t> picture(kPicturePixels, 0);
  for (std::uint8_t& p : picture) p = static_cast<std::uint8_t>(random() % 16);
  PictureScaler scaled;
  scaled.SetScale({1, 2, 2.0});
  PictureScaler whole;
  whole.SetArea({1, 2, 1280, 960});
  EXPECT_EQ(scaled.Area(), whole.Area());
  Output a(1282, 964);
  Output b(1282, 964);
  scaled.Draw(picture.data(), {0, 0, kScreenWidth, kScreenHeight}, a.target);
  whole.Draw(picture.data(), {0, 0, kScreenWidth, kScreenHeight}, b.target);
  EXPECT_EQ(a.pixels, b.pixels);
}

}  // namespace
}  // namespace drels
