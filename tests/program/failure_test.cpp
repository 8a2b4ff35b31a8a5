#include "program/failure.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/program/ui_world.h"

namespace drels::test {
namespace {

TEST(ShowFailure, WhiteInTheLastThreeRowsForFiveSecondsOrUntilAKey) {
  const std::string longMessage = "cannot open /" + std::string(200, 'd') + "/DRELS.txt: Denied";
  const struct {
    const char* name;
    std::string message;
    double keyAt;  // 0: no key
    double shownSeconds;
  } cases[] = {
      {"short, no key", "cannot open /tmp/DRELS.txt: Permission denied", 0, 5},
      {"longer than the rows hold", longMessage, 0, 5},
      {"a key", "cannot start drels2.exe: gone", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld u;
    u.console.MoveCursor(29, 1);
    u.console.SetTextColor(3);
    u.console.PrintText(std::string(80, 'x'));  // what a world left there
    const double start = u.host.Elapsed();
    if (c.keyAt > 0) u.host.PressKeyAt(start + c.keyAt, "a");

    ShowFailure(u.console, c.message);

    std::string shown = u.Text(28) + u.Text(29) + u.Text(30);
    std::string expected = c.message.substr(0, 240);
    expected.resize(240, ' ');
    EXPECT_EQ(shown, expected);
    for (int row : {28, 29, 30}) {
      EXPECT_EQ(u.Colour(row, 1), 15);
      EXPECT_EQ(u.Colour(row, 80), 15);
    }
    EXPECT_NEAR(u.host.Elapsed() - start, c.shownSeconds, 0.01);
  }
}

}  // namespace
}  // namespace drels::test
