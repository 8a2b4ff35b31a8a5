/*
 * Draws one picture into two windows, once directly through PictureScaler and once through
 * StripPainter, whose strips are copied into place as they arrive. Equal pixels at the end show
 * that cutting the output into strips changes nothing. The painter's buffer is measured too, since
 * bounding it is what the strips are for.
 */
#include "console/kit/strip_painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "console/screen.h"

namespace drels {
namespace {

constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// A window's pixels: what drawing the picture straight into them gives, and what putting the
// painter's strips into them gives.
struct Window {
  // The fill is no colour of the palette below, so a pixel that only one of the two ways writes
  // makes the windows differ.
  Window(int w, int h) : width(w), pixels(static_cast<std::size_t>(w) * h, 0xDEAD) {}
  PixelTarget Target() {
    PixelTarget target;
    target.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
    target.pitch = width * 4;
    for (std::size_t i = 0; i < 16; ++i) target.colours[i] = static_cast<std::uint32_t>(0x10 * i);
    return target;
  }
  // `pitch` is the strip's row length in bytes, while the window's rows are counted in pixels of 4
  // bytes.
  void Put(const PictureRect& out, const std::uint8_t* strip, int pitch) {
    for (int y = 0; y < out.height; ++y) {
      std::memcpy(&pixels[static_cast<std::size_t>(out.y + y) * width + out.x],
                  strip + static_cast<std::ptrdiff_t>(y) * pitch,
                  static_cast<std::size_t>(out.width) * 4);
    }
  }
  int width;
  std::vector<std::uint32_t> pixels;
};

// Whatever the window's size and the scale, the strips put together are the picture drawn
// whole, and the painter never holds more than its bound.
TEST(StripPainter, StripsPutTogetherAreThePictureDrawnWholeInABoundedBuffer) {
  struct Case {
    int width;
    int height;
    bool filtered;
  };
  // A fixed seed gives the same picture on each run.
  std::mt19937 random(11);
  std::vector<std::uint8_t> picture(kPicturePixels);
  for (std::uint8_t& p : picture) p = static_cast<std::uint8_t>(random() % 16);
  for (const Case& c : {Case{3840, 2160, false}, Case{1280, 1024, false}, Case{640, 480, false},
                        Case{1000, 700, true}, Case{300, 200, true}, Case{5000, 3000, true}}) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << (c.filtered ? " filtered" : ""));
    PictureScaler scaler;
    if (c.filtered) {
      scaler.SetScale(FitPictureInBox(c.width, c.height));
    } else {
      scaler.SetArea(FitPicture(c.width, c.height));
    }
    Window drawn(c.width, c.height);
    Window put(c.width, c.height);
    const PixelTarget target = drawn.Target();
    StripPainter painter;
    int strips = 0;
    // The small second rectangle goes over the finished picture with the same painter, so a buffer
    // left from a larger job must not show.
    for (const PictureRect& source :
         {PictureRect{0, 0, kScreenWidth, kScreenHeight}, PictureRect{7, 33, 100, 3}}) {
      scaler.Draw(picture.data(), source, target);
      painter.Paint(scaler, picture.data(), source, target.colours,
                    [&](const PictureRect& out, const std::uint8_t* strip, int pitch) {
                      ++strips;
                      put.Put(out, strip, pitch);
                    });
    }
    EXPECT_EQ(put.pixels, drawn.pixels);
    // The bound may be passed by one output row at most.
    EXPECT_LE(painter.Capacity(), StripPainter::kMostBytes + static_cast<std::size_t>(c.width) * 4);
    if (c.width * c.height * 4 > static_cast<int>(StripPainter::kMostBytes)) {
      // Two sources in one strip each would make 2, so more means that at least one was cut.
      EXPECT_GT(strips, 2) << "a large picture goes in many strips";
    }
  }
}

}  // namespace
}  // namespace drels
