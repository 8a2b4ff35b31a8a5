#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_host.h"
#include "console/music.h"
#include "console/tune.h"
#include "tests/support/scratch.h"

namespace drels {
namespace {

namespace fs = std::filesystem;

std::uint32_t Little(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

class Captures : public ::testing::Test {
 protected:
  std::size_t FilesInDir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(scratch.path()), {}));
  }

  test::ScratchDir scratch;
};

TEST_F(Captures, ThePngShowsTheScreenInTheRealPalette) {
  HeadlessHost host;
  Console console(host, host.Observer());
  console.SetPixel(0, 0, 9);
  console.SetPixel(639, 479, 14);
  console.SetPixel(10, 20, 6);
  std::string error;
  ASSERT_TRUE(host.WritePng(console.screen(), scratch.Path("shot.png"), error)) << error;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, scratch.Path("shot.png").c_str()))
      << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  auto colourAt = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 3;
    return std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  };
  EXPECT_EQ(colourAt(0, 0), 0x5555FFu);
  EXPECT_EQ(colourAt(639, 479), 0xFFFF55u);
  EXPECT_EQ(colourAt(10, 20), 0xAA5500u);
  EXPECT_EQ(colourAt(1, 1), 0x000000u);
  EXPECT_EQ(FilesInDir(), 1u);  // no temporary file left behind
}

TEST_F(Captures, TheTextDumpIsThirtyLinesOfEightyCharactersInUtf8) {
  HeadlessHost host;
  Console console(host, host.Observer());
  console.MoveCursor(2, 78);
  console.PrintText("\xF8\xF9\xDB");
  std::string error;
  ASSERT_TRUE(host.WriteText(console.text(), scratch.Path("screen.txt"), error)) << error;
  const std::string dump = scratch.Read("screen.txt");
  EXPECT_EQ(dump, HeadlessHost::TextDump(console.text()));
  std::istringstream lines(dump);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows[0], std::string(80, ' '));
  EXPECT_EQ(rows[1], std::string(77, ' ') + "\xC2\xB0\xE2\x88\x99\xE2\x96\x88");
}

TEST_F(Captures, TheTraceFileHoldsOneLinePerEvent) {
  HeadlessHost host;
  Console console(host, host.Observer());
  console.NoteWorld(1);
  console.PlayMusic("l24o4a-");
  std::string error;
  ASSERT_TRUE(host.WriteTrace(scratch.Path("trace.txt"), error)) << error;
  EXPECT_EQ(scratch.Read("trace.txt"), "0.0000 WORLD 1\n0.0000 PLAY \"l24o4a-\"\n");
}

TEST_F(Captures, TheWavHoldsTheWholeTimelineWithSilenceBetweenTunes) {
  HeadlessOptions options;
  options.keepAudio = true;
  HeadlessHost host(options);
  Console console(host, host.Observer());
  console.Wait(1);
  console.PlayMusic("l4o2a");  // 440 Hz for 0.4375 s of 0.5 s
  console.Wait(0.5);
  std::string error;
  ASSERT_TRUE(host.WriteWav(scratch.Path("run.wav"), error)) << error;
  const std::string wav = scratch.Read("run.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Little(wav, 22, 2), 1u);   // mono
  EXPECT_EQ(Little(wav, 34, 2), 16u);  // 16-bit
  const std::uint32_t rate = Little(wav, 24, 4);
  ASSERT_EQ(rate, 48000u);
  const std::uint32_t dataBytes = Little(wav, 40, 4);
  EXPECT_EQ(dataBytes, wav.size() - 44);
  EXPECT_EQ(dataBytes / 2, static_cast<std::uint32_t>(2.0 * rate));

  auto sample = [&](double seconds) {
    const std::size_t i = 44 + 2 * static_cast<std::size_t>(seconds * rate);
    return static_cast<std::int16_t>(Little(wav, i, 2));
  };
  int loud = 0, crossings = 0;
  for (double t = 0; t < 2.0; t += 1.0 / rate) {
    const int value = sample(t);
    if (t < 0.999 || (t > 1.4376 && t < 1.9999)) {
      ASSERT_EQ(value, 0) << t;
    }
    if (t > 1.01 && t < 1.42) {
      loud += std::abs(value) > 4000;
      crossings += (value > 0) != (sample(t + 1.0 / rate) > 0);
    }
  }
  EXPECT_GT(loud, static_cast<int>(0.4 * rate));
  EXPECT_NEAR(crossings / 0.41 / 2, 440, 10);  // a 440 Hz square wave
  // The edges fade in and out instead of clicking.
  EXPECT_LT(std::abs(sample(1.0)), 500);
  // Sample for sample what the desktop plays for the same music.
  MusicState music;
  const std::vector<std::int16_t> played = Tune(ParseMusic("l4o2a", music)).Samples();
  ASSERT_EQ(played.size(), 24000u);
  const std::size_t start = 44 + 2 * 48000;
  for (std::size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(static_cast<std::int16_t>(Little(wav, start + 2 * i, 2)), played[i]) << i;
  }
}

TEST_F(Captures, AFailedCaptureLeavesNoFileAndSaysWhy) {
  HeadlessOptions options;
  options.keepAudio = true;
  HeadlessHost host(options);
  Console console(host, host.Observer());
  const std::string missing = (scratch.path() / "no" / "such" / "dir" / "x").string();
  std::string error;
  EXPECT_FALSE(host.WritePng(console.screen(), missing, error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(host.WriteWav(missing, error));
  EXPECT_FALSE(error.empty());
  // A capture over an existing file replaces it whole.
  std::ofstream(scratch.Path("old.txt")) << "old";
  ASSERT_TRUE(host.WriteText(console.text(), scratch.Path("old.txt"), error)) << error;
  EXPECT_EQ(scratch.Read("old.txt").size(), 30u * 81);
  EXPECT_EQ(FilesInDir(), 1u);

  HeadlessHost deaf;  // keeps no audio
  EXPECT_FALSE(deaf.WriteWav(scratch.Path("none.wav"), error));
  EXPECT_FALSE(fs::exists(scratch.Path("none.wav")));
}

}  // namespace
}  // namespace drels
