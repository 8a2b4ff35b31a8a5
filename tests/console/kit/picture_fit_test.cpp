#include "console/kit/picture_fit.h"

#include <gtest/gtest.h>

namespace drels {
namespace {

TEST(PictureFit, LargestWholeFactorCentredOrShrunkToFit) {
  struct Case {
    int outputWidth;
    int outputHeight;
    PictureRect expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},
      {2560, 1440, {320, 0, 1920, 1440}},
      {3840, 2160, {640, 120, 2560, 1920}},
      {1279, 959, {319, 239, 640, 480}},
      {1024, 768, {192, 144, 640, 480}},
      {320, 240, {0, 0, 320, 240}},
      {800, 400, {133, 0, 533, 400}},
      {400, 800, {0, 250, 400, 300}},
      {0, 480, {0, 0, 0, 0}},
      {-5, -5, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outputWidth << " x " << c.outputHeight);
    const PictureRect r = FitPicture(c.outputWidth, c.outputHeight);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

// A page's box: made for a whole factor (give or take the browser's rounding), it takes that
// factor from its corner; any other box the scale that fills it, centred.
TEST(PictureFit, BoxTakesItsWholeFactorElseTheScaleThatFillsIt) {
  struct Case {
    int width;
    int height;
    int factor;
    PictureScale expected;
    PictureRect area;
  };
  const Case cases[] = {
      {640, 480, 1, {0, 0, 1.0}, {0, 0, 640, 480}},
      {1279, 961, 2, {0, 0, 2.0}, {0, 0, 1280, 960}},  // a pixel of rounding either way
      {800, 400, 0, {133, 0, 400 / 480.0}, {133, 0, 533, 400}},
      {1170, 1400, 0, {0, 261, 1170 / 640.0}, {0, 261, 1170, 878}},  // enlarged to fill
      // Phones at ratio 3, their boxes the width: 320, 360 and 390 CSS pixels wide.
      {960, 720, 0, {0, 0, 1.5}, {0, 0, 960, 720}},
      {1080, 810, 0, {0, 0, 1080 / 640.0}, {0, 0, 1080, 810}},
      {1170, 878, 0, {0, 0, 1170 / 640.0}, {0, 0, 1170, 878}},
      {1280, 1000, 0, {0, 20, 2.0}, {0, 20, 1280, 960}},  // fills at 2, but was not made for it
      {0, 480, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(BoxFactor(c.width, c.height), c.factor);
    const PictureScale fit = FitPictureInBox(c.width, c.height);
    EXPECT_EQ(fit, c.expected);
    const PictureRect area = ScaledArea(fit);
    EXPECT_EQ(area, c.area);
  }
  // A window's output is no box made for a factor: shrunk to fill it, never cut.
  EXPECT_EQ(FillPicture(1279, 959), (PictureScale{0, 0, 959 / 480.0}));
  EXPECT_EQ(ScaledArea(FillPicture(639, 479)), (PictureRect{0, 0, 639, 479}));
}

TEST(PictureFit, WindowLeavesRoomForItsFrame) {
  EXPECT_EQ(WindowScale(1280, 1024), 2);
  EXPECT_EQ(WindowScale(1920, 1040), 2);
  EXPECT_EQ(WindowScale(1280, 960), 1);  // 960 would leave no room for a title bar
  EXPECT_EQ(WindowScale(3840, 2120), 4);
  EXPECT_EQ(WindowScale(800, 600), 1);
  EXPECT_EQ(WindowScale(320, 200), 1);  // never below the picture's own size
}

}  // namespace
}  // namespace drels
