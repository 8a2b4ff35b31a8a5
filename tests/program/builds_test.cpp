/*
 * Sets the English and Dutch builds side by side: their settings, the texts they share, the texts
 * that differ and the length of each text. Most tests read the Messages tables directly, while two
 * run a Dutch rig to see the about screen and the panel label as they are printed. The lengths
 * matter because texts are printed over one another at fixed columns, so a longer or shorter
 * translation would disturb the layout or leave old characters standing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/about.h"
#include "program/panel.h"
#include "tests/program/program_rig.h"

namespace drels::test {
namespace {

TEST(Builds, ProfilesDifferInTheirThreePoints) {
  const Build& en = EnglishBuild();
  const Build& nl = DutchBuild();
  // Compares addresses, so the build has to refer to the very table that EnglishMessages returns;
  // an equal copy would fail.
  EXPECT_EQ(&en.text, &EnglishMessages());
  EXPECT_FALSE(en.randomStartValues);
  // This is the value beyond which doubling stops, not the largest delay that can occur: 6400 is
  // still below 7500 and doubles to 12800. Both limits are whole numbers that a float holds
  // exactly, so plain equality is enough.
  EXPECT_EQ(en.delayCountMax, 7500.0f);
  EXPECT_EQ(en.nextWorld, NextWorld::RestartInPlace);
  EXPECT_EQ(&nl.text, &DutchMessages());
  EXPECT_TRUE(nl.randomStartValues);
  EXPECT_EQ(nl.delayCountMax, 10000.0f);
  EXPECT_EQ(nl.nextWorld, NextWorld::RunProgramFile);
  EXPECT_EQ(nl.text.programFile, "drels2.exe");
}

TEST(Builds, AboutPagesBannerAndRecordAreTheSameInBoth) {
  const Messages& en = EnglishMessages();
  const Messages& nl = DutchMessages();
  // Compares the contents line by line, so a change to a shared text has to be made in both
  // builds. The welcome and the countdown are translated and therefore have no place here.
  EXPECT_EQ(en.description, nl.description);
  EXPECT_EQ(en.commands, nl.commands);
  EXPECT_EQ(en.bannerTitle, nl.bannerTitle);
  EXPECT_EQ(en.bannerRows, nl.bannerRows);
  EXPECT_EQ(en.credits, nl.credits);
  EXPECT_EQ(en.newFeedPoint, nl.newFeedPoint);
  // Both builds name the same statistics file, so when run in one directory they refer to the same
  // record.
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
  // Two keys waiting in the queue end each countdown after its first tick, so the test need not
  // sit through 40 s.
  rig.console.keys().Push("x");
  rig.console.keys().Push("y");
  const std::size_t mark = rig.Mark();
  ShowAboutScreen(rig.stage);
  const auto events = rig.EventsSince(mark);
  // Looks for an event that is equal as a whole, so row, column, colour and trailing characters
  // must all match; where it stands in the trace does not matter.
  auto has = [&](const std::string& event) {
    for (const TraceEvent& e : events) {
      if (e.event == event) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(PrintEvent(9, 1, 11, "                Welkom in DrelWereld.")));
  EXPECT_TRUE(has(PrintEvent(28, 5, 11, "-> Druk een toets...... 20 s")));
  // Takes the line from the English table on purpose: the description is shared, so the Dutch
  // screen must show the same words.
  EXPECT_TRUE(has(PrintEvent(11, 1, 7, EnglishMessages().description[0])));
}

TEST(Builds, DutchPanelLabel) {
  ProgramRig rig(DutchBuild());
  rig.ReadyAsStartUp();
  RefreshPanel(rig.stage);
  // The label fills columns 42 to 53, twelve characters as in English, so the worm values to its
  // right keep their columns.
  EXPECT_EQ(rig.Text(1, 42, 12), "Len Dik Rek:");
}

TEST(Builds, DutchVerdicts) {
  const Messages& nl = DutchMessages();
  // In each pair the first text is for worm 1 and the second for worm 2. The trailing blank of the
  // "verzadigd" texts counts: with it "worm 1 verzadigd: dikte " is 24 characters long, just like
  // "worm 1 uitgeput: dikte 0".
  const std::array<std::string_view, 2> expected[] = {
      {"worm 1 verzadigd: dikte ", "worm 2 verzadigd: dikte "},
      {"worm 1 uitgeput: dikte 0", "worm 2 uitgeput: dikte 0"},
      {"worm 1 uitgeput: lengte 0", "worm 2 uitgeput: lengte 0"},
      {"worm 1 verzadigd: lengte ", "worm 2 verzadigd: lengte "},
      {"worm 1 verzadigd: rek ", "worm 2 verzadigd: rek "},
      {"worm 1 uitgeput: rek 0", "worm 2 uitgeput: rek 0"},
  };
  // The order has to follow the expected table row by row, since the loop pairs the two by index;
  // length lists its "dies" texts before its "wins" texts, unlike the other two properties.
  const std::array<std::string_view, 2> actual[] = {nl.winsThickness, nl.diesThickness,
                                                    nl.diesLength,    nl.winsLength,
                                                    nl.winsStretch,   nl.diesStretch};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(actual[i], expected[i]) << i;
}

// Every text of a build with the length it must have; the Dutch texts have the lengths of
// their English twins.
struct Length {
  const char* name;
  // A plain function pointer, which the lambdas in the table can convert to because they capture
  // nothing. It allows array elements such as randomFeed[4] to be listed next to simple fields.
  std::string_view (*text)(const Messages&);
  // Counted in characters with leading and trailing blanks included. For a format it is the length
  // of the format itself, not of the text made from it.
  std::size_t length;
};

// Builds the table that is applied to both builds alike. A new text in Messages needs a row here
// to have its length checked; the description and command lines have their own arrays in the test
// below.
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
  // Entry i belongs to description line i. The longest is 75 characters, so each line printed from
  // column 1 fits a row of 80.
  constexpr std::size_t kDescription[15] = {70, 69, 69, 71, 63, 69, 71, 70,
                                            63, 75, 53, 72, 67, 68, 45};
  // The longest command line is 65 characters, which also stays within one row.
  constexpr std::size_t kCommands[11] = {58, 58, 59, 49, 61, 65, 49, 55, 52, 52, 51};
  for (const Messages* m : {&EnglishMessages(), &DutchMessages()}) {
    // Names the build in a failure message, since the same table runs over both and a text's name
    // alone would not tell which one is wrong.
    SCOPED_TRACE(m == &EnglishMessages() ? "English" : "Dutch");
    for (const Length& l : AllLengths()) EXPECT_EQ(l.text(*m).size(), l.length) << l.name;
    for (int i = 0; i < 15; ++i) EXPECT_EQ(m->description[i].size(), kDescription[i]) << i;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(m->commands[i].size(), kCommands[i]) << i;
  }
}

}  // namespace
}  // namespace drels::test
