#include "console/kit/changed_rects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace drels {
namespace {

constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

std::string Text(const std::vector<PictureRect>& rects) {
  std::string text;
  for (const PictureRect& r : rects) {
    text += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) +
            "," + std::to_string(r.height) + "}";
  }
  return text;
}

TEST(ChangedRects, OneRectanglePerBandAsNarrowAsItsChanges) {
  std::vector<std::uint8_t> shown(kPicturePixels, 0);
  std::vector<std::uint8_t> now = shown;
  std::vector<PictureRect> rects;
  FindChangedRects(now.data(), shown.data(), rects);
  EXPECT_TRUE(rects.empty());

  const auto set = [&](int x, int y) { now[static_cast<std::size_t>(y) * kScreenWidth + x] = 9; };
  set(3, 17);    // band 16..31
  set(600, 30);  // the same band
  set(5, 20);
  set(320, 100);                  // band 96..111
  set(639, 479);                  // the last pixel, band 464..479
  rects.push_back({1, 1, 1, 1});  // left over from an earlier frame
  FindChangedRects(now.data(), shown.data(), rects);
  EXPECT_EQ(Text(rects), "{3,17,598,14}{320,100,1,1}{639,479,1,1}");
}

// Rows are compared a word at a time: changes at and next to the words' edges are found to the
// pixel, in one word or many, the row's first and last pixel included.
TEST(ChangedRects, AChangeIsFoundToThePixelWhereverItLiesInTheWords) {
  const std::vector<std::pair<int, int>> spans = {{0, 0},     {0, 639},  {1, 6},   {7, 8},
                                                  {8, 15},    {9, 9},    {15, 16}, {100, 317},
                                                  {631, 632}, {639, 639}};
  const std::vector<std::uint8_t> shown(kPicturePixels, 0);
  std::vector<PictureRect> rects;
  for (const auto& [first, last] : spans) {
    std::vector<std::uint8_t> now = shown;
    const std::size_t row = 250 * kScreenWidth;
    now[row + first] = 4;
    now[row + last] = 4;
    FindChangedRects(now.data(), shown.data(), rects);
    EXPECT_EQ(Text(rects), Text({{first, 250, last - first + 1, 1}}))
        << "a row differing at columns " << first << " and " << last;
  }
}

// Every host presents from these: each change once, nothing twice, all of it when asked again.
TEST(PictureChanges, GiveEachChangeOnceAndAllOfItWhenWhatWasShownIsLost) {
  Screen screen;
  PictureChanges changes(screen);
  EXPECT_FALSE(changes.Pending()) << "a new screen is black, as shown";
  EXPECT_TRUE(changes.Take().empty());

  screen.Set(10, 40, 3);
  EXPECT_TRUE(changes.Pending());
  EXPECT_EQ(Text(changes.Take()), "{10,40,1,1}");
  EXPECT_FALSE(changes.Pending());
  EXPECT_TRUE(changes.Take().empty());

  screen.Set(200, 5, 4);
  screen.Set(639, 479, 5);
  EXPECT_EQ(Text(changes.Take()), "{200,5,1,1}{639,479,1,1}") << "only what changed since";

  // Drawn and drawn back: the screen changed, but nothing differs from what was shown.
  screen.Set(300, 300, 7);
  screen.Set(300, 300, 0);
  EXPECT_TRUE(changes.Pending());
  EXPECT_TRUE(changes.Take().empty());

  changes.ShowAllAgain();
  EXPECT_TRUE(changes.Pending());
  EXPECT_EQ(Text(changes.Take()), "{0,0,640,480}");
  EXPECT_FALSE(changes.Pending());

  // Changes skipped unseen leave the copy behind: the next frame taken is all of it.
  screen.Set(1, 1, 2);
  changes.SkipChanges();
  EXPECT_FALSE(changes.Pending());
  screen.Set(2, 2, 2);
  EXPECT_EQ(Text(changes.Take()), "{0,0,640,480}");
}

}  // namespace
}  // namespace drels
