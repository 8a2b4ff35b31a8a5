#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "builds/build.h"
#include "program/run_program.h"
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

}  // namespace
}  // namespace drels::test
