/*
 * Checks the about screen on a headless host: its two pages, the countdown on each, the fanfares
 * and the state left behind. A test readies a rig, plans its keys by host time or pushes them
 * straight into the key queue, and then calls the screen, which returns only once its countdowns
 * are over, so keys must be planned beforehand. Trace events recorded since a mark give the order,
 * text and timing of what happened, while the screen and the world show the end result. The second
 * countdown settles sound and panel: a key turns both on, running out turns both off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builds/tunes.h"
#include "console/keys.h"
#include "program/about.h"
#include "program/motion.h"
#include "program/panel.h"
#include "tests/program/program_rig.h"

namespace drels::test {
namespace {

constexpr double kFanfareSeconds = 7 * 2.0 / 21;  // seven notes of 1/21

// The colour of a PRINT event: "PRINT row column colour "text"".
int PrintColour(const TraceEvent& e) {
  std::size_t at = 0;
  // Each pass moves to just after the next space. In "PRINT 28 5 11 ..." that is index 6, then 9,
  // then 11, where stoi reads 11 and stops at the space before the text.
  for (int field = 0; field < 3; ++field) at = e.event.find(' ', at) + 1;
  return std::stoi(e.event.substr(at));
}

// The countdown prints of one about screen, split into its two countdowns at each banner.
std::vector<std::vector<TraceEvent>> Countdowns(const ProgramRig& rig, std::size_t mark) {
  std::vector<std::vector<TraceEvent>> out;
  for (const TraceEvent& e : rig.EventsSince(mark)) {
    // The print at row 2, column 1 in colour 13 opens a banner and so a new group. Countdown
    // prints before the first banner are dropped, and a banner without any leaves an empty group.
    if (e.event.starts_with("PRINT 2 1 13 ")) out.emplace_back();
    if (e.event.starts_with("PRINT 28 5 ") && !out.empty()) out.back().push_back(e);
  }
  return out;
}

void ExpectOnlyTheTitleLeft(const ProgramRig& rig) {
  EXPECT_EQ(rig.Text(1), std::string("DRELs               ") + std::string(60, ' '));
  for (int row = 2; row <= kTextRows; ++row) EXPECT_EQ(rig.Text(row), std::string(80, ' ')) << row;
  const std::uint8_t* pixels = rig.console.screen().Data();
  // Starts below the top 16 pixel lines, which hold the title's text row. ASSERT stops at the
  // first lit pixel, so a page left standing gives one failure and not thousands, but it returns
  // from this helper only.
  for (int i = 16 * kScreenWidth; i < kScreenWidth * kScreenHeight; ++i) {
    ASSERT_EQ(pixels[i], 0) << "pixel " << i % kScreenWidth << "," << i / kScreenWidth;
  }
}

TEST(AboutScreen, WithoutAKeyRunsBothCountdownsOutAndLeavesSoundAndPanelOff) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  const double start = rig.host.Elapsed();
  const std::size_t mark = rig.Mark();

  ShowAboutScreen(rig.stage);

  // Two countdowns of 20 s and two fanfares of 2/3 s make about 41.33 s.
  EXPECT_NEAR(rig.host.Elapsed() - start, 40 + 2 * kFanfareSeconds, 0.2);
  const auto plays = rig.EventsSince(mark, "PLAY");
  ASSERT_EQ(plays.size(), 2u);
  for (const TraceEvent& p : plays) EXPECT_EQ(p.event, PlayEvent(tune::Fanfare));
  EXPECT_NEAR(plays[0].seconds, start, 0.01);
  EXPECT_FALSE(rig.world.soundOn);
  EXPECT_TRUE(rig.world.infoHidden);
  EXPECT_EQ(rig.world.keyText, "");
  ExpectOnlyTheTitleLeft(rig);

  const auto countdowns = Countdowns(rig, mark);
  ASSERT_EQ(countdowns.size(), 2u);
  for (const auto& prints : countdowns) {
    // A print each half second for 20 s makes 40, or 41 if one more falls right at the end.
    ASSERT_GE(prints.size(), 40u);
    ASSERT_LE(prints.size(), 41u);
    EXPECT_EQ(prints[0].event, PrintEvent(28, 5, 11, "-> Press a key......... 20 s"));
    for (std::size_t i = 0; i < prints.size(); ++i) {
      EXPECT_EQ(PrintColour(prints[i]), i % 2 == 0 ? 11 : 5) << i;
      // The event ends in a quote, so its last five characters are "20 s" and that quote, and the
      // first two are the number. Below ten they are a space and a digit, and stoi skips the
      // space.
      const int shown = std::stoi(prints[i].event.substr(prints[i].event.size() - 5, 2));
      // The clock shows whole seconds but ticks in halves: at i = 7 the time left is 16.5, and
      // both 16 and 17 pass.
      EXPECT_NEAR(shown, 20 - 0.5 * static_cast<double>(i), 0.6) << i;
      if (i > 0) {
        const double tick = prints[i].seconds - prints[i - 1].seconds;
        EXPECT_GE(tick, 0.49) << i;
        EXPECT_LE(tick, 0.51) << i;
      }
    }
  }
  // The title takes the colour of the last countdown print.
  EXPECT_EQ(rig.Colour(1, 1), PrintColour(countdowns.back().back()));
}

TEST(AboutScreen, CountdownsAcrossMidnightLastTheirTwentySeconds) {
  HeadlessOptions options;
  // Midnight comes ten seconds after the host's start, in the middle of a countdown, where the
  // time of day falls back from 86400 to 0.
  options.startTimeOfDay = 86400 - 10;
  ProgramRig rig(EnglishBuild(), options);
  rig.ReadyAsStartUp();
  const double start = rig.host.Elapsed();
  const std::size_t mark = rig.Mark();

  ShowAboutScreen(rig.stage);

  EXPECT_NEAR(rig.host.Elapsed() - start, 40 + 2 * kFanfareSeconds, 0.2);
  for (const auto& prints : Countdowns(rig, mark)) EXPECT_LE(prints.size(), 41u);
  EXPECT_FALSE(rig.world.soundOn);
}

TEST(AboutScreen, AKeyAtEachCountdownEndsItAndTurnsSoundAndPanelOn) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  const double start = rig.host.Elapsed();
  rig.host.PressKeyAt(start + 3.0, "x");
  // The first countdown is over by 3.52 s, so this key can only meet the second.
  rig.host.PressKeyAt(start + 8.2, key::F5);
  const std::size_t mark = rig.Mark();

  ShowAboutScreen(rig.stage);

  const auto events = rig.EventsSince(mark);
  std::vector<double> banners;
  for (const TraceEvent& e : events) {
    if (e.event.starts_with("PRINT 2 1 13 ")) banners.push_back(e.seconds);
  }
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_GE(banners[1], start + 3.0);
  // Keys are looked at once a tick, so up to 0.5 s may pass, with 0.02 s of slack.
  EXPECT_LE(banners[1], start + 3.52) << "noticed within half a second";
  const auto plays = rig.EventsSince(mark, "PLAY");
  ASSERT_EQ(plays.size(), 2u);
  // The second fanfare follows the second countdown, so its start shows when that key was noticed.
  EXPECT_GE(plays[1].seconds, start + 8.2);
  EXPECT_LE(plays[1].seconds, start + 8.72);

  EXPECT_TRUE(rig.world.soundOn);
  EXPECT_FALSE(rig.world.infoHidden);
  EXPECT_EQ(rig.world.keyText, "");
  EXPECT_TRUE(rig.console.keys().Empty()) << "the keys were used for nothing else";
  EXPECT_EQ(rig.EventsSince(mark, "PRINT 1 42 7 ").size(), 2u) << "the panel over each page";
  ExpectOnlyTheTitleLeft(rig);
  EXPECT_EQ(rig.Colour(1, 1), 7) << "the colour the panel left";
}

TEST(AboutScreen, AKeyFromTheEndPauseEndsTheFirstCountdownAfterOneTick) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  // The pause at the end of the previous world returns at the key and leaves it waiting.
  rig.host.PressKeyAt(rig.host.Elapsed() + 1, "x");
  rig.console.SleepOrKey(5);
  ASSERT_FALSE(rig.console.keys().Empty());
  const std::size_t mark = rig.Mark();

  ShowAboutScreen(rig.stage);

  const auto countdowns = Countdowns(rig, mark);
  ASSERT_EQ(countdowns.size(), 2u);
  // A countdown prints before it looks for a key, so even a key already waiting lets one print
  // through.
  EXPECT_EQ(countdowns[0].size(), 1u);
  EXPECT_GE(countdowns[1].size(), 40u) << "the second runs out";
  // The key answered the first countdown only; the second ran out and its answer replaces the
  // first.
  EXPECT_FALSE(rig.world.soundOn);
  EXPECT_TRUE(rig.world.infoHidden);
}

TEST(AboutScreen, TwoQuickKeysEndBothCountdowns) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  const double start = rig.host.Elapsed();
  rig.host.PressKeyAt(start + 5.0, "x");
  rig.host.PressKeyAt(start + 5.1, "y");
  const std::size_t mark = rig.Mark();

  ShowAboutScreen(rig.stage);

  const auto countdowns = Countdowns(rig, mark);
  ASSERT_EQ(countdowns.size(), 2u);
  // This also shows that the first countdown takes a single key and leaves the other queued;
  // emptying the queue would let the second run its full 20 s.
  EXPECT_EQ(countdowns[1].size(), 1u) << "the second key ends the second after its first tick";
  EXPECT_TRUE(rig.world.soundOn);
  EXPECT_FALSE(rig.world.infoHidden);
  EXPECT_LT(rig.host.Elapsed() - start, 7.0);
}

TEST(AboutScreen, PagesAndTheirColours) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  // Both keys wait in the queue from the start, one for each countdown, so the pages pass without
  // 40 s of host time.
  rig.console.keys().Push("x");
  rig.console.keys().Push("y");
  const std::size_t mark = rig.Mark();
  ShowAboutScreen(rig.stage);
  const Messages& text = EnglishMessages();

  std::vector<std::string> expected = {PrintEvent(9, 1, 11, text.welcome)};
  for (int i = 0; i < 15; ++i) expected.push_back(PrintEvent(11 + i, 1, 7, text.description[i]));
  for (int i = 0; i < 11; ++i) {
    // The commands leave row 14 blank: i = 3 goes to row 13 and i = 4 to row 15.
    expected.push_back(PrintEvent(i < 4 ? 10 + i : 11 + i, 1, 7, text.commands[i]));
  }
  std::vector<std::string> pageLines;
  for (const TraceEvent& e : rig.EventsSince(mark)) {
    if (!e.event.starts_with("PRINT ")) continue;
    const int row = std::stoi(e.event.substr(6));
    // Rows 9 to 25 hold the page text, which keeps out the banner above and the countdown on row
    // 28. Prints of an empty text are skipped as well.
    if (row >= 9 && row <= 25 && !e.event.ends_with("\"\"")) {
      pageLines.push_back(e.event);
    }
  }
  EXPECT_EQ(pageLines, expected);
}

TEST(Banner, LayoutOverThePage) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  rig.console.keys().Push("x");  // ends the countdown after its first tick
  ShowBanner(rig.stage);
  const Messages& text = EnglishMessages();

  EXPECT_EQ(rig.Text(2, 1, 50), text.bannerTitle);
  EXPECT_EQ(rig.Colour(2, 11), 13);
  EXPECT_EQ(rig.Text(3), std::string(80, ' '));
  struct Stair {
    int row;
    int firstColumn;
    char character;
    int colour;
  };
  // Each stair is ten characters wide and starts one row lower and ten columns further right than
  // the last, with only blanks to its left.
  for (const Stair& s : {Stair{4, 11, '\xF9', 11}, Stair{5, 21, '\xF8', 10}, Stair{6, 31, 'o', 11},
                         Stair{7, 41, '0', 10}}) {
    EXPECT_EQ(rig.Text(s.row, 1, s.firstColumn - 1), std::string(s.firstColumn - 1, ' '));
    EXPECT_EQ(rig.Text(s.row, s.firstColumn, 10), std::string(10, s.character)) << s.row;
    EXPECT_EQ(rig.Colour(s.row, s.firstColumn), s.colour);
  }
  const auto credits = static_cast<int>(text.credits.size());
  EXPECT_GT(credits, 0);
  // Starting at column 50, the credits may have at most 30 characters: 50 + 30 - 1 = 79.
  EXPECT_LT(50 + credits - 1, 80) << "the credits end before column 80";
  EXPECT_EQ(rig.Text(28, 50, credits), text.credits);
  EXPECT_EQ(rig.Colour(28, 50), 14);
  EXPECT_EQ(rig.Text(28, 5, 28), "-> Press a key......... 20 s");
  EXPECT_EQ(rig.Colour(28, 5), 11);
  // The key asked for sound and panel, and the panel is drawn over the page.
  EXPECT_EQ(rig.world.keyText, "x");
  // ShowBanner alone leaves the key in keyText, as checked above; after the whole about screen
  // keyText is empty.
  EXPECT_TRUE(rig.world.soundOn);
  EXPECT_FALSE(rig.world.infoHidden);
  EXPECT_EQ(rig.Text(1, 42, 12), "Len Rad Spd:");
}

TEST(AboutScreen, EscapeMidWorldDecidesAnewByTheSecondCountdown) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  DrawWholeWorm(rig.stage, WormId::One);
  DrawWholeWorm(rig.stage, WormId::Two);
  rig.Press(key::F1);  // a feed point out
  rig.world.messageText = "DRELs 1...          ";
  RefreshPanel(rig.stage);
  // Has to be planned before Escape is pressed, since that press returns only after the about
  // screen has run.
  rig.host.PressKeyAt(rig.host.Elapsed() + 2, "x");  // during the first countdown only

  rig.Press(key::Escape);

  EXPECT_FALSE(rig.world.soundOn);
  EXPECT_TRUE(rig.world.infoHidden);
  EXPECT_EQ(rig.world.keyText, "");
  // Both worms, the feed point and the panel were on the screen before, so this shows that the
  // about screen clears a world in progress too.
  ExpectOnlyTheTitleLeft(rig);
}

}  // namespace
}  // namespace drels::test
