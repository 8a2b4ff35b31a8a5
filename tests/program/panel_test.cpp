/*
 * Checks the status row that RefreshPanel prints from the World: message, minutes since the start,
 * and the length, thickness and stretch of both worms. The tests ready the rig as start-up does,
 * set the message or the clock, refresh once and compare characters and colours of row 1. The row
 * is not cleared first, so what stood there before matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "program/panel.h"
#include "tests/program/program_rig.h"

namespace drels::test {
namespace {

TEST(Panel, ShownLayoutAndColours) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  // Taken again because ReadyAsStartUp notes the start before it calibrates the delay, which
  // itself uses about a second of virtual time.
  rig.world.worldStart = rig.console.ClockSeconds();
  rig.host.Advance(125);
  rig.world.messageText = "DRELs 1...          ";
  rig.console.SetTextColor(3);

  RefreshPanel(rig.stage);

  EXPECT_EQ(rig.Text(1), std::string("DRELs 1...          ") + std::string(9, ' ') +
                             "   2 min.   Len Rad Spd:   17  7  8    8 13  6     ");
  struct Cell {
    int column;
    int colour;
  };
  for (const Cell& c : {Cell{1, 3}, Cell{33, 3}, Cell{42, 7}, Cell{53, 7}, Cell{57, 11},
                        Cell{64, 11}, Cell{68, 10}, Cell{75, 10}}) {
    EXPECT_EQ(rig.Colour(1, c.column), c.colour) << "column " << c.column;
  }
  EXPECT_EQ(rig.Colour(1, 21), 0) << "columns 21 to 29 are not printed";
  EXPECT_EQ(rig.console.textColor(), 7) << "the colour left behind";
  EXPECT_NEAR(rig.world.elapsedSeconds, 125, 0.1);
}

// While hidden, the refresh prints neither message nor minutes: the X in columns 1 to 34 and in
// column 80 survive.
TEST(Panel, HiddenBlanksColumns35To79Only) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  rig.console.SetTextColor(4);
  rig.console.MoveCursor(1, 1);
  rig.console.PrintText(std::string(80, 'X'));
  rig.world.infoHidden = true;
  rig.world.messageText = "DRELs 2...          ";
  rig.world.elapsedSeconds = 77;
  rig.host.Advance(300);

  RefreshPanel(rig.stage);

  EXPECT_EQ(rig.Text(1), std::string(34, 'X') + std::string(45, ' ') + "X");
  EXPECT_EQ(rig.Colour(1, 35), 4) << "the blanks take the current colour";
  EXPECT_EQ(rig.world.elapsedSeconds, 77) << "the minutes are not recomputed while hidden";
}

TEST(Panel, AnEmptyMessageLeavesTheMessageField) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  rig.console.MoveCursor(1, 1);
  rig.console.PrintText("DRELs    ???         ");
  rig.world.messageText.clear();
  RefreshPanel(rig.stage);
  EXPECT_EQ(rig.Text(1, 1, 21), "DRELs    ???         ");
  EXPECT_EQ(rig.Text(1, 42, 12), "Len Rad Spd:");
}

// Messages are printed without padding. The 17 characters end before the count in columns 18 to
// 21, so the 6400 of the earlier message stays.
TEST(Panel, AShorterTextOverALongerOneLeavesItsTail) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  rig.world.delayCount = 3200;
  rig.Press(key::Plus);                                     // "DRELs slower     6400"
  rig.world.messageText = EnglishMessages().randomFeed[4];  // the 17 characters of Faster
  RefreshPanel(rig.stage);
  EXPECT_EQ(rig.Text(1, 1, 21), "DRELs faster     6400");
}

// Minutes are cut off, not rounded: 59.5 seconds show 0. Across midnight a day has to be added: a
// start near 86371 and a reading near 121 differ by -86250, and 86400 more gives the true 150
// seconds, shown as 2.
TEST(Panel, MinutesCountFromStartUp) {
  struct Case {
    double startTimeOfDay;
    double after;
    int minutes;
  };
  const Case cases[] = {
      {43200, 0, 0},
      {43200, 59.5, 0},
      {43200, 60.5, 1},
      {43200, 3599, 59},
      {43200, 6000.5, 100},
      // Across midnight the clock starts again at 0; the minutes go on counting.
      {86400 - 30, 150, 2},
      {86400 - 5, 61, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startTimeOfDay << " + " << c.after);
    HeadlessOptions options;
    options.startTimeOfDay = c.startTimeOfDay;
    ProgramRig rig(EnglishBuild(), options);
    rig.ReadyAsStartUp();
    rig.world.worldStart = rig.console.ClockSeconds();
    rig.host.Advance(c.after);
    RefreshPanel(rig.stage);
    EXPECT_EQ(std::stoi(rig.Text(1, 30, 4)), c.minutes);
    EXPECT_GE(rig.world.elapsedSeconds, 0);
  }
}

}  // namespace
}  // namespace drels::test
