/*
 * Checks the six changes that food makes to a worm: one up or one down in length, thickness or
 * stretch. A table drives the shared rules for both worms: inside the limit the value moves by one
 * and worm and panel are redrawn, while at the limit a verdict is shown and the world ends through
 * a Stop. The later tests cover what is particular to Stretch, Lengthen and Shorten.
 */
#include <gtest/gtest.h>

#include "builds/tunes.h"
#include "console/stop.h"
#include "program/motion.h"
#include "program/properties.h"
#include "tests/program/program_rig.h"
#include "tests/support/scratch.h"

namespace drels::test {
namespace {

// Holds the function under test and a pointer to the member it changes, so one loop can set and
// check any of the properties through `worm.*c.property`.
struct PropertyCase {
  const char* name;
  void (*change)(Stage&, WormId);
  std::int16_t Worm::*property;
  std::int16_t limit;  // the value at which the change ends the world
  int delta;
  const char* verdict[2];
  const char* number;  // printed after a "wins" verdict
  int panelColumn;     // of the property's two digits for worm 1; worm 2's are 11 further
};

const PropertyCase kProperties[] = {
    {"Lengthen",
     Lengthen,
     &Worm::length,
     25,
     +1,
     {"worm 1 wins:      length ", "worm 2 wins:      length "},
     " 25 ",
     57},
    {"Shorten",
     Shorten,
     &Worm::length,
     1,
     -1,
     {"worm 1 dies: length 0    ", "worm 2 dies: length 0    "},
     "",
     57},
    {"Thicken",
     Thicken,
     &Worm::thickness,
     20,
     +1,
     {"worm 1 wins: thickness  ", "worm 2 wins: thickness  "},
     " 20 ",
     60},
    {"Thin",
     Thin,
     &Worm::thickness,
     1,
     -1,
     {"worm 1 dies: thickness 0", "worm 2 dies: thickness 0"},
     "",
     60},
    {"Stretch",
     Stretch,
     &Worm::stretch,
     15,
     +1,
     {"worm 1 wins: stretch  ", "worm 2 wins: stretch  "},
     " 15 ",
     63},
    {"Shrink",
     Shrink,
     &Worm::stretch,
     1,
     -1,
     {"worm 1 dies: stretch 0", "worm 2 dies: stretch 0"},
     "",
     63},
};

// The limit is tested before the value changes. Shorten at length 1 reports "length 0", yet the
// field still holds 1 and the body is untouched.
TEST(PropertyChange, AtTheLimitTheVerdictEndsTheWorld) {
  InScratchDir dir;
  for (const PropertyCase& c : kProperties) {
    for (WormId w : {WormId::One, WormId::Two}) {
      const int i = static_cast<int>(w);
      SCOPED_TRACE(std::string(c.name) + " of worm " + std::to_string(i + 1));
      ProgramRig rig;
      rig.ReadyStraight();
      Worm& worm = rig.worm(w);
      worm.*c.property = c.limit;
      const Worm before = worm;
      EXPECT_EQ(StopOf([&] { c.change(rig.stage, w); }).then, Stop::Then::NextWorld);
      const std::string line = std::string(c.verdict[i]) + c.number;
      EXPECT_EQ(rig.Text(1, 1, static_cast<int>(line.size())), line);
      // The verdict takes the base body colour of the worm that was changed, whether it wins or
      // dies.
      EXPECT_EQ(rig.Colour(1, 1), i == 0 ? 3 : 2);
      EXPECT_EQ(worm.*c.property, c.limit);
      EXPECT_EQ(worm.bodyX, before.bodyX);
      // ReadyStraight hid the panel and turned the sound off; a verdict shows the panel again and
      // plays the fanfare regardless.
      EXPECT_FALSE(rig.world.infoHidden);
      EXPECT_EQ(rig.Plays(tune::Fanfare), 1);
    }
  }
}

TEST(PropertyChange, JustInsideTheLimitChangesByOneAndRedraws) {
  for (const PropertyCase& c : kProperties) {
    for (WormId w : {WormId::One, WormId::Two}) {
      const int i = static_cast<int>(w);
      SCOPED_TRACE(std::string(c.name) + " of worm " + std::to_string(i + 1));
      ProgramRig rig;
      rig.ReadyStraight();
      rig.world.infoHidden = false;
      Worm& worm = rig.worm(w);
      // One change away from the limit: Lengthen starts at 24 and Shorten at 2. Reaching 25 or 1
      // is still allowed; the change after that ends the world.
      worm.*c.property = static_cast<std::int16_t>(c.limit - c.delta);
      rig.LayStraight(w, 100 + 300 * i, 150, kDown);
      c.change(rig.stage, w);
      EXPECT_EQ(worm.*c.property, c.limit);
      const std::string digits = (c.limit < 10 ? " " : "") + std::to_string(c.limit);
      // Numbers are right-aligned in two columns, so a length of 1 prints as " 1", at column 57
      // for worm 1 and 68 for worm 2.
      EXPECT_EQ(rig.Text(1, c.panelColumn + 11 * i, 2), digits);
      const int head = worm.length;
      EXPECT_EQ(rig.Pixel(worm.bodyX[head], worm.bodyY[head]), worm.headColour);
      EXPECT_EQ(rig.Pixel(worm.bodyX[head] + worm.thickness, worm.bodyY[head]), worm.headColour);
      EXPECT_EQ(rig.Plays(tune::Fanfare), 0);
    }
  }
}

TEST(Stretch, OnlyWormOneIsErasedFirstSoOnlyItsTailCircleGoes) {
  for (WormId w : {WormId::One, WormId::Two}) {
    ProgramRig rig;
    rig.ReadyStraight();
    Worm& worm = rig.worm(w);
    rig.LayStraight(w, 100, 150, kDown);
    // Drawn by hand, because DrawWholeWorm leaves out the circle of entry 0.
    rig.console.DrawCircle(worm.bodyX[0], worm.bodyY[0], worm.thickness, worm.bodyColour);
    DrawWholeWorm(rig.stage, w);
    Stretch(rig.stage, w);
    // The body runs downwards, so the topmost point of the tail circle is touched by no other
    // circle.
    const int tailPixel = rig.Pixel(worm.bodyX[0], worm.bodyY[0] - worm.thickness);
    EXPECT_EQ(tailPixel, w == WormId::One ? 0 : worm.bodyColour);
  }
}

// Entry 25 starts as a copy of entry 24, at x = 292, so growing does not make the head jump.
TEST(Lengthen, TheNewHeadLiesOnTheOldOne) {
  ProgramRig rig;
  rig.ReadyStraight();
  Worm& one = rig.worm(WormId::One);
  one.length = 24;
  rig.LayStraight(WormId::One, 100, 100, kRight);
  Lengthen(rig.stage, WormId::One);
  EXPECT_EQ(one.length, 25);
  EXPECT_EQ(one.bodyX[25], one.bodyX[24]);
  EXPECT_EQ(one.bodyY[25], one.bodyY[24]);
  EXPECT_EQ(one.bodyX[25], 100 + 24 * 8);
}

TEST(Shorten, TheNeckBecomesTheHeadAndTheOldHeadStaysSpare) {
  ProgramRig rig;
  rig.ReadyStraight();
  Worm& two = rig.worm(WormId::Two);
  rig.LayStraight(WormId::Two, 300, 100, kDown);
  const float heading = two.heading;
  // Puts the old head on the screen first, so that the black pixel at y = 148 proves it was erased
  // and not merely never drawn.
  DrawWholeWorm(rig.stage, WormId::Two);
  Shorten(rig.stage, WormId::Two);
  EXPECT_EQ(two.length, 7);
  EXPECT_EQ(two.bodyY[8], 100 + 8 * 6);  // kept, no longer drawn
  EXPECT_EQ(rig.Pixel(300, 100 + 8 * 6), 0);
  EXPECT_EQ(rig.Pixel(300, 100 + 7 * 6), two.headColour);
  EXPECT_EQ(two.heading, heading);
}

}  // namespace
}  // namespace drels::test
