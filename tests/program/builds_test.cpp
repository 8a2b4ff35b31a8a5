/*
 * Holds the English and the Dutch build against each other: their settings, their texts, and what
 * the Dutch one puts on the screen. The comparisons of texts are driven by two tables, one of the
 * verdicts and one of texts with their lengths, whose entries fetch a text from whichever Messages
 * object they are given, so one loop serves both builds. Tests that need a screen or a world's
 * limits make a ProgramRig for the build and bring it to a ready state before they print or read.
 * The lengths matter because messages overprint one another in row 1 with no clearing in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_format.h"
#include "program/about.h"
#include "program/panel.h"
#include "tests/program/program_rig.h"

namespace drels::test {
namespace {

// The shipped builds differ in their texts and in three points of behaviour (the start values,
// the bound of "+", how the next world begins); in everything else they are alike.
TEST(Builds, DifferInTheirTextsAndThreePointsOnly) {
  const Build& en = EnglishBuild();
  const Build& nl = DutchBuild();
  // This compares addresses, not contents: the builds must not share one Messages object. Which
  // texts are equal all the same is the matter of the next test.
  EXPECT_NE(&en.text, &nl.text);
  // The flag is a bool, so unequal means that exactly one of the builds draws its start values at
  // random.
  EXPECT_NE(en.randomStartValues, nl.randomStartValues);
  EXPECT_NE(en.delayCountMax, nl.delayCountMax);
  EXPECT_NE(en.nextWorld, nl.nextWorld);
  for (const Build* build : {&en, &nl}) {
    SCOPED_TRACE(build == &en ? "English" : "Dutch");
    EXPECT_FALSE(build->unattended);
    EXPECT_EQ(build->startLength, 0);
    EXPECT_TRUE(build->byChance);
    // A build that begins the next world with its program file names that file; one that
    // restarts in place depends on none.
    EXPECT_EQ(build->text.programFile.empty(), build->nextWorld == NextWorld::RestartInPlace);
  }
}

TEST(Builds, AboutPagesBannerAndRecordAreTheSameInBoth) {
  const Messages& en = EnglishMessages();
  const Messages& nl = DutchMessages();
  EXPECT_EQ(en.description, nl.description);
  EXPECT_EQ(en.commands, nl.commands);
  EXPECT_EQ(en.bannerTitle, nl.bannerTitle);
  EXPECT_EQ(en.bannerRows, nl.bannerRows);
  EXPECT_EQ(en.credits, nl.credits);
  EXPECT_EQ(en.newFeedPoint, nl.newFeedPoint);
  // Both names are held against the literal instead of against each other, so a change made to
  // both builds at once fails too.
  EXPECT_EQ(en.statisticsFile, "DRELS.txt");
  EXPECT_EQ(nl.statisticsFile, "DRELS.txt");
  EXPECT_EQ(en.separator, nl.separator);
  EXPECT_EQ(en.minutesSumFormat, nl.minutesSumFormat);
  EXPECT_EQ(en.wormFormat, nl.wormFormat);
  EXPECT_EQ(en.coupleFormat, nl.coupleFormat);
}

TEST(Builds, DutchAboutScreenWelcomeAndCountdown) {
  ProgramRig rig(DutchBuild());
  rig.ReadyAsStartUp();
  // The keys are queued before the call because ShowAboutScreen runs to its end before this test
  // gets control again; nothing here could press a key in the meantime.
  rig.console.keys().Push("x");
  rig.console.keys().Push("y");
  const std::size_t mark = rig.Mark();
  ShowAboutScreen(rig.stage);
  const auto events = rig.EventsSince(mark);
  // The whole event string must be equal, so row, column, colour and text are checked together. A
  // right text in the wrong column is not found.
  auto has = [&](const std::string& event) {
    for (const TraceEvent& e : events) {
      if (e.event == event) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(PrintEvent(9, 1, 11, "                Welkom in DrelWereld.")));
  EXPECT_TRUE(has(PrintEvent(28, 5, 11, "-> Druk een toets...... 20 s")));
  // The English description can serve as the expected value for the Dutch screen, since the
  // descriptions of the two builds are equal.
  EXPECT_TRUE(has(PrintEvent(11, 1, 7, EnglishMessages().description[0])));
}

TEST(Builds, DutchPanelLabel) {
  ProgramRig rig(DutchBuild());
  rig.ReadyAsStartUp();
  // The label takes 12 characters from column 42 of row 1, the length listed for panelLabel
  // further down.
  RefreshPanel(rig.stage);
  EXPECT_EQ(rig.Text(1, 42, 12), "Len Dik Rek:");
}

// The six verdicts, each with the limit a "wins" verdict prints after it.
struct Verdict {
  const char* name;
  // A pointer to member, so that one table entry picks the verdict out of either build's texts.
  // Index 0 is the text for worm 1, index 1 the one for worm 2.
  std::array<std::string_view, 2> Messages::*texts;
  // The limit is named here and read later from the rig's world, so the check uses the number
  // which that world really has.
  std::int16_t World::*limit;  // null: a "dies" verdict, the property at 0
};
constexpr Verdict kVerdicts[] = {
    {"winsLength", &Messages::winsLength, &World::maxLength},
    {"winsThickness", &Messages::winsThickness, &World::maxThickness},
    {"winsStretch", &Messages::winsStretch, &World::maxStretch},
    {"diesLength", &Messages::diesLength, nullptr},
    {"diesThickness", &Messages::diesThickness, nullptr},
    {"diesStretch", &Messages::diesStretch, nullptr},
};

// The widest text a build prints into the message field before a verdict may come.
std::size_t WidestMessage(const Messages& m) {
  // A message that can stand in the field has to be in this list; if one is left out, the result
  // may be too small and the cover check passes too easily. Formats count with their full length,
  // number fields included. With the lengths listed below the result is 21, from texts such as
  // wormFaster and soundOn, while most others have 20.
  std::vector<std::string_view> texts = {
      m.selectWorm1,  m.selectWorm2,  m.selectFeedPoint, m.wormLonger,   m.wormThicker,
      m.wormFaster,   m.wormShorter,  m.wormThinner,     m.wormSlower,   m.coupling,
      m.newFeedPoint, m.title,        m.blankTitle,      m.soundOn,      m.soundOff,
      m.slowerFormat, m.fasterFormat, m.radiusFormat,    m.feedingFormat};
  texts.insert(texts.end(), m.randomFeed.begin(), m.randomFeed.end());
  texts.insert(texts.end(), m.keyFeed.begin(), m.keyFeed.end());
  std::size_t widest = 0;
  for (std::string_view t : texts) widest = std::max(widest, t.size());
  return widest;
}

// A verdict names its worm, and its line (with the limit after a "wins" verdict) covers every
// message the field can hold, so none shows through, and ends before the minutes at column 30,
// which stay.
TEST(Builds, VerdictsNameTheirWormAndFitTheMessageField) {
  // A line that starts in column 1 and has n characters ends in column n, so 29 characters are the
  // most that leave column 30 alone. A "wins" text for length has 25, which leaves at most 4 for
  // its number.
  constexpr std::size_t kMinutesColumn = 30;
  for (const Build* build : {&EnglishBuild(), &DutchBuild()}) {
    SCOPED_TRACE(build == &EnglishBuild() ? "English" : "Dutch");
    ProgramRig rig(*build);
    rig.ReadyStraight();  // a world's limits
    const std::size_t widest = WidestMessage(build->text);
    for (const Verdict& v : kVerdicts) {
      SCOPED_TRACE(v.name);
      const std::array<std::string_view, 2>& texts = build->text.*v.texts;
      // The first digit found is taken as the worm's number, so a verdict may have no digit before
      // it.
      const std::size_t number = texts[0].find_first_of("0123456789");
      // This has to be an ASSERT: the next line indexes the text with the position, and npos would
      // lie far outside it.
      ASSERT_NE(number, std::string_view::npos);
      EXPECT_EQ(texts[0][number], '1');
      // The expected text for worm 2 is made from that of worm 1 by changing one character, which
      // also forces equal length and equal padding.
      std::string worm2(texts[0]);
      worm2[number] = '2';
      EXPECT_EQ(texts[1], worm2) << "worm 2's verdict is worm 1's with the other number";
      if (!v.limit) {
        // Trailing blanks are padding and are skipped. The two characters that end at the last
        // visible one must be a blank and a 0, so a number such as 10 would not pass for the 0.
        const std::size_t end = texts[0].find_last_not_of(' ');
        EXPECT_EQ(texts[0].substr(end - 1, 2), " 0") << "a dies verdict shows the 0";
      }
      for (std::string_view text : texts) {
        // A "wins" text gets its limit appended here, while a "dies" text already holds its 0. The
        // shortest verdict texts have 22 characters and so cover a message of 21 even without a
        // number.
        const std::string line =
            std::string(text) + (v.limit ? NumberText(rig.world.*v.limit) : std::string());
        EXPECT_GE(line.size(), widest) << line;
        EXPECT_LT(line.size(), kMinutesColumn) << line;
      }
    }
  }
}

// Every text of a build with the length it must have; the Dutch texts have the lengths of
// their English twins.
struct Length {
  const char* name;
  // A function and not a pointer to member, because many entries are elements of an array, such as
  // randomFeed[4], and a pointer to member cannot name an element. The lambdas capture nothing, so
  // they convert to this plain pointer.
  std::string_view (*text)(const Messages&);
  std::size_t length;
};

// Serves two tests: one holds each text against its number, the other holds the two languages
// against each other. The lines of description and commands have their lengths in the first of
// those tests. The program file's name has no common length to list, since it is empty in a build
// that restarts in place.
std::vector<Length> AllLengths() {
  std::vector<Length> out = {
      {"selectWorm1", [](const Messages& m) { return m.selectWorm1; }, 20},
      {"selectWorm2", [](const Messages& m) { return m.selectWorm2; }, 20},
      {"selectFeedPoint", [](const Messages& m) { return m.selectFeedPoint; }, 20},
      {"wormLonger", [](const Messages& m) { return m.wormLonger; }, 20},
      {"wormThicker", [](const Messages& m) { return m.wormThicker; }, 20},
      {"wormFaster", [](const Messages& m) { return m.wormFaster; }, 21},
      {"wormShorter", [](const Messages& m) { return m.wormShorter; }, 20},
      {"wormThinner", [](const Messages& m) { return m.wormThinner; }, 20},
      {"wormSlower", [](const Messages& m) { return m.wormSlower; }, 21},
      {"coupling", [](const Messages& m) { return m.coupling; }, 20},
      {"randomFeed Longer", [](const Messages& m) { return m.randomFeed[0]; }, 20},
      {"randomFeed Shorter", [](const Messages& m) { return m.randomFeed[1]; }, 20},
      {"randomFeed Thicker", [](const Messages& m) { return m.randomFeed[2]; }, 20},
      {"randomFeed Thinner", [](const Messages& m) { return m.randomFeed[3]; }, 20},
      {"randomFeed Faster", [](const Messages& m) { return m.randomFeed[4]; }, 17},
      {"randomFeed Slower", [](const Messages& m) { return m.randomFeed[5]; }, 20},
      {"keyFeed Longer", [](const Messages& m) { return m.keyFeed[0]; }, 20},
      {"keyFeed Shorter", [](const Messages& m) { return m.keyFeed[1]; }, 20},
      {"keyFeed Thicker", [](const Messages& m) { return m.keyFeed[2]; }, 20},
      {"keyFeed Thinner", [](const Messages& m) { return m.keyFeed[3]; }, 20},
      {"keyFeed Faster", [](const Messages& m) { return m.keyFeed[4]; }, 20},
      {"keyFeed Slower", [](const Messages& m) { return m.keyFeed[5]; }, 20},
      {"newFeedPoint", [](const Messages& m) { return m.newFeedPoint; }, 21},
      {"title", [](const Messages& m) { return m.title; }, 20},
      {"blankTitle", [](const Messages& m) { return m.blankTitle; }, 20},
      {"soundOn", [](const Messages& m) { return m.soundOn; }, 21},
      {"soundOff", [](const Messages& m) { return m.soundOff; }, 21},
      {"slowerFormat", [](const Messages& m) { return m.slowerFormat; }, 21},
      {"fasterFormat", [](const Messages& m) { return m.fasterFormat; }, 21},
      {"radiusFormat", [](const Messages& m) { return m.radiusFormat; }, 21},
      {"feedingFormat", [](const Messages& m) { return m.feedingFormat; }, 21},
      {"minutesFormat", [](const Messages& m) { return m.minutesFormat; }, 12},
      {"panelLabel", [](const Messages& m) { return m.panelLabel; }, 12},
      {"panelWormFormat", [](const Messages& m) { return m.panelWormFormat; }, 8},
      {"panelBlank", [](const Messages& m) { return m.panelBlank; }, 45},
      {"winsThickness 1", [](const Messages& m) { return m.winsThickness[0]; }, 24},
      {"winsThickness 2", [](const Messages& m) { return m.winsThickness[1]; }, 24},
      {"diesThickness 1", [](const Messages& m) { return m.diesThickness[0]; }, 24},
      {"diesThickness 2", [](const Messages& m) { return m.diesThickness[1]; }, 24},
      {"diesLength 1", [](const Messages& m) { return m.diesLength[0]; }, 25},
      {"diesLength 2", [](const Messages& m) { return m.diesLength[1]; }, 25},
      {"winsLength 1", [](const Messages& m) { return m.winsLength[0]; }, 25},
      {"winsLength 2", [](const Messages& m) { return m.winsLength[1]; }, 25},
      {"winsStretch 1", [](const Messages& m) { return m.winsStretch[0]; }, 22},
      {"winsStretch 2", [](const Messages& m) { return m.winsStretch[1]; }, 22},
      {"diesStretch 1", [](const Messages& m) { return m.diesStretch[0]; }, 22},
      {"diesStretch 2", [](const Messages& m) { return m.diesStretch[1]; }, 22},
      {"welcome", [](const Messages& m) { return m.welcome; }, 37},
      {"bannerTitle", [](const Messages& m) { return m.bannerTitle; }, 50},
      {"banner dots", [](const Messages& m) { return m.bannerRows[0]; }, 20},
      {"banner rings", [](const Messages& m) { return m.bannerRows[1]; }, 30},
      {"banner small o", [](const Messages& m) { return m.bannerRows[2]; }, 40},
      {"banner zeros", [](const Messages& m) { return m.bannerRows[3]; }, 50},
      {"countdown", [](const Messages& m) { return m.countdown; }, 28},
      {"statisticsFile", [](const Messages& m) { return m.statisticsFile; }, 9},
      {"separator", [](const Messages& m) { return m.separator; }, 1},
      {"minutesSumFormat", [](const Messages& m) { return m.minutesSumFormat; }, 11},
      {"wormFormat", [](const Messages& m) { return m.wormFormat; }, 9},
      {"coupleFormat", [](const Messages& m) { return m.coupleFormat; }, 6},
  };
  return out;
}

TEST(Builds, EveryTextHasItsListedLength) {
  // One set of numbers is enough for both languages, as these pages are the same in both. The
  // counts 15 and 11 return as loop bounds below and have to change together with the arrays.
  constexpr std::size_t kDescription[15] = {70, 69, 69, 71, 63, 69, 71, 70,
                                            63, 75, 53, 72, 67, 68, 45};
  constexpr std::size_t kCommands[11] = {58, 58, 59, 49, 61, 65, 49, 55, 52, 52, 51};
  for (const Messages* m : {&EnglishMessages(), &DutchMessages()}) {
    SCOPED_TRACE(m == &EnglishMessages() ? "English" : "Dutch");
    for (const Length& l : AllLengths()) EXPECT_EQ(l.text(*m).size(), l.length) << l.name;
    for (int i = 0; i < 15; ++i) EXPECT_EQ(m->description[i].size(), kDescription[i]) << i;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(m->commands[i].size(), kCommands[i]) << i;
  }
}

// A Dutch text stands where its English twin stands: it has the same length, and a format has
// its number fields at the same places.
TEST(Builds, DutchTextsHaveTheShapeOfTheirEnglishTwins) {
  // Keeps each '#' in its place and blanks out everything else: "R##  " becomes " ##  ". Two
  // formats with different words then compare equal as long as their number fields coincide. The
  // result is as long as the text, so a difference in length shows here as well.
  const auto fields = [](std::string_view text) {
    std::string marks(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '#') marks[i] = '#';
    }
    return marks;
  };
  // The listed number is not used here; the table just supplies the texts and their names. A pair
  // that has drifted together away from its number passes here and fails in the test above.
  for (const Length& l : AllLengths()) {
    const std::string_view en = l.text(EnglishMessages());
    const std::string_view nl = l.text(DutchMessages());
    EXPECT_EQ(nl.size(), en.size()) << l.name;
    EXPECT_EQ(fields(nl), fields(en)) << l.name;
  }
}

}  // namespace
}  // namespace drels::test
