#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "builds/build.h"
#include "program/run_program.h"
#include "program/start_up.h"
#include "tests/program/program_rig.h"
#include "tests/support/scratch.h"

namespace drels::test {
namespace {

// A screen saver's run of either build: straight into a world without the panel, world after
// world in place, and no statistics file.
TEST(Unattended, StartsInAWorldAndGoesFromWorldToWorldWithoutARecord) {
  for (const Build* build : {&EnglishBuild(), &DutchBuild()}) {
    SCOPED_TRACE(build == &EnglishBuild() ? "English" : "Dutch");
    InScratchDir dir;
    HeadlessOptions options;
    options.stopAfter = 8 * 3600;
    const Build saver = UnattendedOf(*build);
    ProgramRig rig(saver, options);
    EXPECT_EQ(RunProgram(rig.console, saver), 0);  // stopped by the host's time limit

    const std::vector<std::string>& trace = rig.host.TraceLines();
    auto count = [&](std::string_view event) {
      return std::count_if(trace.begin(), trace.end(), [&](const std::string& line) {
        return line.find(event) != std::string::npos;
      });
    };
    ASSERT_GE(trace.size(), 2u);
    // The first thing shown is the title as a timed-out about screen leaves it, at once.
    EXPECT_EQ(trace[1], "0.0005 PRINT 1 1 5 \"" + std::string(build->text.title) + "\"");
    EXPECT_EQ(count("Press a key"), 0);
    EXPECT_GE(count(" WORLD "), 3) << "worlds should end by their verdicts";
    EXPECT_EQ(count(" WORLD "), count(" PRINT 1 1 5 \"" + std::string(build->text.title)));
    EXPECT_EQ(count(" APPEND "), 0);
    EXPECT_EQ(count(" RUN "), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

// The row-1 texts of the first world's verdict, without their times: from the minutes that the
// verdict shows (the panel stays hidden before it when nobody presses a key) to the world's end.
std::vector<std::string> FirstVerdict(const Build& build, double startTimeOfDay) {
  InScratchDir dir;
  HeadlessOptions options;
  options.startTimeOfDay = startTimeOfDay;
  options.stopAfter = 4 * 3600;
  ProgramRig rig(build, options);
  const Stop end = StopOf([&] { StartWorld(rig.stage); });
  EXPECT_NE(end.then, Stop::Then::EndProgram) << "the first world should end by its verdict";
  std::vector<std::string> verdict;
  for (const TraceEvent& e : rig.EventsSince(0)) {
    if (e.event.find(" min. ") != std::string::npos || !verdict.empty()) {
      if (e.event.starts_with("PRINT 1 ")) verdict.push_back(e.event);
    }
  }
  return verdict;
}

// The saver's world starts as the about screen leaves it when nobody answers, and its minutes
// count as that world's do: from before the about screen's forty seconds. The same start (the
// same seed) gives the same world, so the same verdict, minutes and all.
TEST(Unattended, CountsItsMinutesAsAWorldAfterAnUnansweredAboutScreen) {
  for (const Build* build : {&EnglishBuild(), &DutchBuild()}) {
    for (const double start : {12 * 3600.0, 9 * 3600.0 + 1234.5, 20.0, 23 * 3600.0 + 3590.0}) {
      SCOPED_TRACE((build == &EnglishBuild() ? "English from " : "Dutch from ") +
                   std::to_string(start));
      const std::vector<std::string> attended = FirstVerdict(*build, start);
      ASSERT_FALSE(attended.empty());
      EXPECT_EQ(FirstVerdict(UnattendedOf(*build), start), attended);
    }
  }
}

}  // namespace
}  // namespace drels::test
