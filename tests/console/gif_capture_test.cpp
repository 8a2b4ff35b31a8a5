/*
 * Records short scripted runs of a Screen through GifCapture, reads each GIF back with giflib and
 * compares frames, delays and pixels with what was painted. A test paints, then passes the screen
 * to Shown::Frame with a time in seconds; Shown::Finish closes the run, and only then does Decode
 * open the path. Decode replays the frames over one canvas, so a test can check both the rectangle
 * a frame stores and the whole picture a viewer would see. The fixture's scratch directory and
 * screen are shared by its helper and the tests.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/headless/gif_capture.h"
#include "console/kit/changed_rects.h"
#include "console/screen.h"
#include "tests/support/scratch.h"

namespace drels {
namespace {

namespace fs = std::filesystem;

struct DecodedFrame {
  int x, y, width, height;
  int delay;  // hundredths of a second
  bool transparent;
  // A full 640 x 480 copy of the canvas, not just the frame's rectangle, so it compares directly
  // with PictureOf.
  std::vector<std::uint8_t> picture;  // the whole picture once this frame is drawn
};

// The GIF read back with giflib's reader.
struct Decoded {
  // Colours packed as 0xRRGGBB, the form in which the tests compare them with kPalette.
  std::vector<std::uint32_t> palette;
  std::vector<DecodedFrame> frames;
  std::vector<std::uint8_t> last;  // the picture after the last frame, 640 x 480 indices
  int TotalDelay() const {
    int total = 0;
    for (const DecodedFrame& f : frames) total += f.delay;
    return total;
  }
};

// Replays the file as a viewer would. Failures are reported with ADD_FAILURE and EXPECT because
// gtest's fatal assertions return without a value and so need a void function. On a file that
// cannot be opened or read the result is empty, so callers should assert the frame count before
// indexing.
Decoded Decode(const std::string& path) {
  Decoded out;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(code);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "cannot read " << path << ": " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return out;
  }
  EXPECT_EQ(gif->SWidth, kScreenWidth);
  EXPECT_EQ(gif->SHeight, kScreenHeight);
  if (gif->SColorMap != nullptr) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType c = gif->SColorMap->Colors[i];
      out.palette.push_back(std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue);
    }
  }
  // 0xFF lies outside the 16 colour indices used here, so a pixel that no frame ever draws cannot
  // pass for a painted one.
  out.last.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0xFF);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    // Without transparency giflib gives NO_TRANSPARENT_COLOR, which is -1. No 8-bit pixel equals
    // that, so the loop below then draws every pixel.
    const int transparent = control.TransparentColor;
    // Each frame is laid over the one before, which is correct only if the canvas is kept between
    // frames.
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const std::uint8_t pixel = image.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
        if (pixel != transparent) {
          // Frame coordinates are relative to its rectangle, so Left and Top move them onto the
          // canvas. A transparent pixel keeps what an earlier frame left there.
          out.last[static_cast<std::size_t>(d.Top + y) * kScreenWidth + d.Left + x] = pixel;
        }
      }
    }
    out.frames.push_back({d.Left, d.Top, d.Width, d.Height, control.DelayTime,
                          transparent != NO_TRANSPARENT_COLOR, out.last});
  }
  DGifCloseFile(gif, &code);
  return out;
}

// The far edges are exclusive: x0 100 with width 10 paints columns 100 to 109.
void Paint(Screen& screen, int x0, int y0, int width, int height, int colour) {
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) screen.Set(x, y, colour);
  }
}

// What the headless host does: every frame with what changed in it, and at the end the last
// change before the file is finished.
struct Shown {
  // Construct this before painting: the tracker takes a new black screen as already shown and
  // reports what differs from then on. The screen is held by reference and must outlive this
  // object.
  explicit Shown(const Screen& screen) : screen(screen), changes(screen) {}
  void Frame(GifCapture& capture, double seconds) {
    capture.OnFrame(screen, changes.Take(), seconds);
  }
  bool Finish(GifCapture& capture, double seconds, std::string& error) {
    // Changes painted since the last Frame call would otherwise miss the file.
    Frame(capture, seconds);
    return capture.Finish(seconds, error);
  }
  const Screen& screen;
  PictureChanges changes;
};

std::vector<std::uint8_t> PictureOf(const Screen& screen) {
  // Pointers do not convert to a byte, so these braces select the iterator-range constructor
  // rather than a two-element list.
  return {screen.Data(), screen.Data() + static_cast<std::size_t>(kScreenWidth) * kScreenHeight};
}

class GifCaptureTest : public ::testing::Test {
 protected:
  // Runs the steps in order on the fixture's screen, each painting over the last, and returns the
  // finished file's path. The steps are plain function pointers, so their lambdas cannot capture
  // anything.
  std::string Capture(double from, const std::vector<std::pair<double, void (*)(Screen&)>>& steps,
                      double end) {
    const std::string path = scratch.Path("run.gif");
    GifCapture capture(from);
    Shown shown(screen);
    std::string error;
    AtomicFile file;
    EXPECT_TRUE(file.Open(path, error) && capture.Open(file, error)) << error;
    for (const auto& [at, paint] : steps) {
      paint(screen);
      shown.Frame(capture, at);
    }
    EXPECT_TRUE(shown.Finish(capture, end, error)) << error;
    return path;
  }

  test::ScratchDir scratch;
  Screen screen;
};

TEST_F(GifCaptureTest, AFrameForEachChangeOnlyItsRectangleInThePcPalette) {
  const Decoded gif =
      Decode(Capture(0,
                     {{0.0, [](Screen& s) { s.Set(5, 5, 9); }},
                      {0.5, [](Screen& s) { Paint(s, 100, 200, 10, 4, 14); }},
                      {0.51, [](Screen& s) { Paint(s, 300, 210, 2, 2, 12); }},  // too soon: merged
                      {1.234, [](Screen& s) { s.Set(639, 479, 15); }},
                      {1.5, [](Screen&) {}},  // the same picture: no frame
                      {2.0, [](Screen& s) { s.Set(639, 479, 15); }}},
                     3.0));
  ASSERT_EQ(gif.palette.size(), kPalette.size());
  for (std::size_t i = 0; i < kPalette.size(); ++i) EXPECT_EQ(gif.palette[i], kPalette[i]) << i;
  ASSERT_EQ(gif.frames.size(), 3u);
  const DecodedFrame first = gif.frames[0];
  EXPECT_EQ((std::vector<int>{first.x, first.y, first.width, first.height, first.delay}),
            (std::vector<int>{0, 0, 640, 480, 50}));
  const DecodedFrame merged = gif.frames[1];
  // The changes at 0.5 and 0.51 share one frame: columns 100 to 301 make 202, rows 200 to 211 make
  // 12. Its delay runs from hundredth 50 to 123, which is 1.234 rounded, hence 73.
  EXPECT_EQ((std::vector<int>{merged.x, merged.y, merged.width, merged.height, merged.delay}),
            (std::vector<int>{100, 200, 202, 12, 73}));
  const DecodedFrame corner = gif.frames[2];
  // Neither later step alters a pixel, so this frame stays until the end: 300 - 123 = 177.
  EXPECT_EQ((std::vector<int>{corner.x, corner.y, corner.width, corner.height, corner.delay}),
            (std::vector<int>{639, 479, 1, 1, 177}));
  EXPECT_EQ(gif.TotalDelay(), 300);
  // Laid one over the other, the frames give the last picture.
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(gif.last[static_cast<std::size_t>(y) * kScreenWidth + x], screen.At(x, y))
          << x << "," << y;
    }
  }
}

TEST_F(GifCaptureTest, DelaysCarryTheirRoundingAndNeverGoBelowTwoHundredths) {
  struct Case {
    const char* name;
    double step;  // seconds between changes
    int shortest;
  };
  // Thirds land on hundredths 33, 67, 100, giving delays 33, 34, 33; rounding each delay alone
  // would total 9900 instead of 10000. At 7 ms a step is 0.7 hundredths, so several changes must
  // share a frame to reach the minimum of 2.
  for (const Case& c : {Case{"a third of a second", 1.0 / 3, 33}, Case{"every 7 ms", 0.007, 2}}) {
    SCOPED_TRACE(c.name);
    // A fresh black screen for each case hides the fixture's, so pixels from the first case cannot
    // make the second case's changes vanish.
    Screen screen;
    const std::string path = scratch.Path("steps.gif");
    GifCapture capture(0);
    Shown shown(screen);
    std::string error;
    AtomicFile file;
    ASSERT_TRUE(file.Open(path, error) && capture.Open(file, error)) << error;
    for (int i = 0; i < 300; ++i) {
      // The colour runs from 1 to 15 and never 0, so every step really changes a black pixel.
      screen.Set(i % 640, i / 640, 1 + i % 15);
      shown.Frame(capture, i * c.step);
    }
    const double end = 300 * c.step;
    ASSERT_TRUE(shown.Finish(capture, end, error)) << error;
    const Decoded gif = Decode(path);
    ASSERT_FALSE(gif.frames.empty());
    // Larger than any delay a GIF can hold, since that field has 16 bits.
    int shortest = 1 << 20;
    for (const DecodedFrame& f : gif.frames) shortest = std::min(shortest, f.delay);
    EXPECT_EQ(shortest, c.shortest);
    EXPECT_EQ(gif.TotalDelay(), std::lround(end * 100));
  }
}

TEST_F(GifCaptureTest, StartsWithThePictureOfItsFirstSecond) {
  const Decoded gif = Decode(Capture(10,
                                     {{1.0, [](Screen& s) { s.Set(1, 1, 4); }},
                                      {9.0, [](Screen& s) { s.Set(2, 2, 5); }},
                                      {12.0, [](Screen& s) { s.Set(3, 3, 6); }}},
                                     20.0));
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].width, 640);
  // Capture starts at 10, so both earlier changes are already in the first frame, which lasts
  // until the change at 12: 200 hundredths.
  EXPECT_EQ(gif.frames[0].delay, 200);
  EXPECT_EQ(gif.last[1 * kScreenWidth + 1], 4);
  EXPECT_EQ(gif.last[2 * kScreenWidth + 2], 5);
  EXPECT_EQ(gif.TotalDelay(), 1000);
}

TEST_F(GifCaptureTest, AFailedWriteLeavesNoFile) {
  // Files of this process may grow to 4 KiB: the GIF's writes fail beyond that.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
  // afterwards.
  small.rlim_cur = 4096;
  // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG,
  // whose text is the "File too large" expected below.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string path = scratch.Path("big.gif");
  GifCapture capture(0);
  Shown shown(screen);
  std::string error;
  bool finished;
  {
    // The inner scope destroys the file before the directory is checked for leftovers.
    AtomicFile file;
    finished = file.Open(path, error) && capture.Open(file, error);
    if (finished) {
      std::uint32_t noise = 12345;
      for (int i = 0; i < 20; ++i) {
        for (int y = 0; y < kScreenHeight; y += 3) {
          for (int x = 0; x < kScreenWidth; x += 3) {
            noise = noise * 1103515245u + 12345u;
            // The top four bits give a colour from 0 to 15; the low bits of such a generator
            // repeat quickly. One frame sets 214 x 160 = 34240 noisy pixels, about 17 KB at four
            // bits each, well past the 4096-byte limit.
            screen.Set(x, y, static_cast<int>(noise >> 28));
          }
        }
        shown.Frame(capture, i * 0.1);
      }
      finished = shown.Finish(capture, 3.0, error);
    }
  }
  // Restored before the checks, so that neither their output nor later tests run under the limit.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(finished);
  EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_empty(scratch.path())) << "a partial file was left";
}

// Pictures of the kinds a run shows, each frame checked against the picture of its moment:
// noise that fills the code table, changes inside unchanged noise (where transparency pays),
// a picture of few colours (a small code size), changes undone before they were shown, and a
// pause longer than one frame's delay can hold.
TEST_F(GifCaptureTest, EveryFrameDecodesToThePictureOfItsMoment) {
  const std::string path = scratch.Path("moments.gif");
  GifCapture capture(0);
  Shown shown(screen);
  std::string error;
  AtomicFile file;
  ASSERT_TRUE(file.Open(path, error) && capture.Open(file, error)) << error;
  std::vector<std::vector<std::uint8_t>> pictures;
  std::uint32_t noise = 99;
  auto next = [&] {
    noise = noise * 1103515245u + 12345u;
    return static_cast<int>(noise >> 28);
  };
  // Stores the expected picture along with the frame. Calling shown.Frame directly instead leaves
  // a picture out of the expectations.
  auto frame = [&](double at) {
    shown.Frame(capture, at);
    pictures.push_back(PictureOf(screen));
  };
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) screen.Set(x, y, next());
  }
  frame(0);
  for (int i = 0; i < 6; ++i) {  // a few pixels changed inside noise
    // Yields colours 8 to 15. The 40 pixels lie on a slanted line, so their rectangle is mostly
    // unchanged noise.
    for (int k = 0; k < 40; ++k) screen.Set(100 + 7 * k, 50 + 3 * k + i, (next() & 7) | 8);
    frame(0.1 * (i + 1));
  }
  Paint(screen, 0, 0, 640, 480, 0);  // all black, then worms of two colours
  frame(1.0);
  for (int i = 0; i < 5; ++i) {
    Paint(screen, 10 + 20 * i, 300, 18, 6, 1 + i % 3);
    frame(1.5 + 0.25 * i);
  }
  screen.Set(5, 5, 15);
  // Not stored in pictures, because the next change comes too soon for this one to get a frame of
  // its own.
  shown.Frame(capture, 3.0);
  screen.Set(5, 5, 0);  // undone 1/100 s later: one frame, that changes nothing
  frame(3.01);
  Paint(screen, 600, 400, 40, 80, 12);
  frame(3.5);
  Paint(screen, 0, 0, 320, 480, 4);  // half the picture, shown for 15 minutes
  // Shown from 10 to 910, or 90000 hundredths, more than the 65535 that one delay can hold, so
  // several frames must share the wait.
  frame(10);
  ASSERT_TRUE(shown.Finish(capture, 910, error)) << error;

  const Decoded gif = Decode(path);
  std::vector<std::vector<std::uint8_t>> decoded;
  for (const DecodedFrame& f : gif.frames) {
    // Frames that repeat the picture before them, such as those that prolong the long pause, count
    // once.
    if (decoded.empty() || f.picture != decoded.back()) decoded.push_back(f.picture);
  }
  ASSERT_EQ(decoded.size(), pictures.size() - 1);  // the undone change shows nothing new
  std::size_t shownPictures = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // The picture stored at 3.01 equals the one before it, so it has no decoded counterpart and
    // shownPictures must not advance.
    if (i > 0 && pictures[i] == pictures[i - 1]) continue;
    ASSERT_EQ(decoded[shownPictures], pictures[i]) << "picture " << i;
    ++shownPictures;
  }
  EXPECT_EQ(gif.TotalDelay(), 91000);
  // The few changed pixels inside noise are drawn over a transparent rest.
  EXPECT_TRUE(gif.frames[1].transparent);
  // Four bits for each of 307200 pixels is 153600 bytes; a fifth more allows 184320 for the whole
  // file.
  EXPECT_LT(fs::file_size(path), 640u * 480 * 4 / 8 * 6 / 5);  // the noise, and little more
}

TEST_F(GifCaptureTest, AFrameIsOnlyTheRectangleOfPixelsThatDiffer) {
  // The host's rectangle takes a band of rows as wide as its changes; the frame is tighter.
  const Decoded gif = Decode(Capture(0,
                                     {{0.0, [](Screen&) {}},
                                      {1.0,
                                       [](Screen& s) {
                                         s.Set(200, 33, 9);
                                         s.Set(210, 35, 9);
                                       }}},
                                     2.0));
  ASSERT_EQ(gif.frames.size(), 2u);
  const DecodedFrame f = gif.frames[1];
  // Columns 200 to 210 make a width of 11, rows 33 to 35 a height of 3.
  EXPECT_EQ((std::vector<int>{f.x, f.y, f.width, f.height}), (std::vector<int>{200, 33, 11, 3}));
}

}  // namespace
}  // namespace drels
