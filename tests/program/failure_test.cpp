#include "program/failure.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/program/program_rig.h"

namespace drels::test {
namespace {

TEST(ShowFailure, WhiteInTheLastThreeRowsForFiveSecondsOrUntilAKey) {
  // 231 characters: the three rows hold it whole, wrapped from row to row.
  const std::string fits = "cannot open /" + std::string(200, 'd') + "/DRELS.txt: Denied";
  // 300 characters: the middle of the path gives way, the name and the reason stay whole.
  const std::string path = "/" + std::string(150, 'a') + "/" + std::string(111, 'b');
  const std::string tooLong = "cannot open " + path + "/DRELS.txt: Is a directory";
  const std::string shortened = "cannot open /" + std::string(67, 'a') + "..." +
                                std::string(19, 'a') + "/" + std::string(111, 'b') +
                                "/DRELS.txt: Is a directory";
  // A row that would end inside a word ends before it; the blank stays behind.
  const std::string denied =
      "cannot write to DRELS.txt in this browser's storage: Failed to read the "
      "'localStorage' property from 'Window': Access is denied for this document.";
  std::string deniedRows =
      "cannot write to DRELS.txt in this browser's storage: Failed to read the ";
  deniedRows.resize(80, ' ');
  deniedRows += "'localStorage' property from 'Window': Access is denied for this document.";
  // 239 characters, but broken between words they need four rows: the middle gives way.
  std::string words;
  for (int i = 0; i < 20; ++i)
    words += (i > 0 ? " word" : "word") + std::to_string(10 + i) + "-long";
  std::string wordRows =
      "word10-long word11-long word12-long word13-long word14-long word15-long wo...ong";
  wordRows += "word18-long word19-long word20-long word21-long word22-long word23-long ";
  wordRows.resize(160, ' ');
  wordRows += "word24-long word25-long word26-long word27-long word28-long word29-long";
  const struct {
    const char* name;
    std::string message;
    std::string shown;  // the three rows' text, without the blanks after it
    double keyAt;       // 0: no key
    double shownSeconds;
  } cases[] = {
      {"short, no key", "cannot open /tmp/DRELS.txt: Permission denied",
       "cannot open /tmp/DRELS.txt: Permission denied", 0, 5},
      {"as long as the rows hold", fits, fits, 0, 5},
      {"longer than the rows hold", tooLong, shortened, 0, 5},
      {"broken between words", denied, deniedRows, 0, 5},
      {"too long once broken between words", words, wordRows, 0, 5},
      {"a key", "cannot start drels2.exe: gone", "cannot start drels2.exe: gone", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRig rig;
    rig.ReadyAsStartUp();
    rig.console.MoveCursor(29, 1);
    rig.console.SetTextColor(3);
    rig.console.PrintText(std::string(80, 'x'));  // what a world left there
    const double start = rig.host.Elapsed();
    if (c.keyAt > 0) rig.host.PressKeyAt(start + c.keyAt, "a");

    ShowFailure(rig.console, c.message);

    const std::string shown = rig.Text(28) + rig.Text(29) + rig.Text(30);
    ASSERT_LE(c.shown.size(), 240u);
    std::string expected = c.shown;
    expected.resize(240, ' ');
    EXPECT_EQ(shown, expected);
    for (int row : {28, 29, 30}) {
      EXPECT_EQ(rig.Colour(row, 1), 15);
      EXPECT_EQ(rig.Colour(row, 80), 15);
    }
    EXPECT_NEAR(rig.host.Elapsed() - start, c.shownSeconds, 0.01);
  }
}

}  // namespace
}  // namespace drels::test
