#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "console/kit/forwarding_host.h"
#include "console/stop.h"
#include "console/utf8_cp437.h"
#include "program/main_cycle.h"
#include "program/properties.h"
#include "program/run_program.h"
#include "program/world_end.h"
#include "tests/program/program_rig.h"
#include "tests/support/scratch.h"

namespace drels::test {
namespace {

// 21 December 1995: the record is written five seconds after the end, at 16:12:05.
HeadlessOptions RecordDay(double startTimeOfDay = 16 * 3600.0 + 12 * 60) {
  // With no key pressed the first pause takes the clock from 16:12:00 to 16:12:05, which is why
  // that time recurs in the expected lines.
  HeadlessOptions options;
  options.date = CalendarDate{12, 21, 1995};
  options.startTimeOfDay = startTimeOfDay;
  return options;
}

// One set of world values and the record line they must give, without its line end. The line is
// the date and time (20 characters with their commas), the minutes in 3, the feed sum in 7 and a
// blank, then eight numbers of two digits and a blank: 20 + 3 + 7 + 1 + 24 = 55.
struct RecordCase {
  const char* name;
  float elapsedSeconds;
  // The record holds only the sum of these six: 1 + 0 + 2 gives the 3 of the first case.
  std::array<std::int16_t, 6> feedTally;
  // Length, thickness and stretch, in the order in which the record gives them.
  std::int16_t one[3], two[3];
  std::array<std::int16_t, 2> coupleTally;
  const char* line;
};

// Minutes are whole minutes begun from zero, never rounded up: 7:30 gives 7, 59.9 s gives 0 and
// 59999 s gives 999. A number too wide for its field gets a % in front and widens the line instead
// of being cut, as 1000 does in three places and 100 in two. Six tallies of 32767 would add up to
// 196602, beyond 16 bits, so the sum stays at 32767, which its field still holds.
const RecordCase kRecords[] = {
    {"the example world",
     7 * 60 + 30,
     {1, 0, 2, 0, 0, 0},
     {12, 20, 9},
     {13, 7, 15},
     {0, 1},
     "12-21-1995,16:12:05,  7      3 12 20  9 13  7 15  0  1 "},
    {"no random feed points",
     59.9f,
     {},
     {17, 7, 8},
     {8, 13, 6},
     {0, 0},
     "12-21-1995,16:12:05,  0      0 17  7  8  8 13  6  0  0 "},
    {"1000 minutes",
     60000,
     {},
     {1, 1, 1},
     {25, 20, 15},
     {0, 0},
     "12-21-1995,16:12:05,%1000      0  1  1  1 25 20 15  0  0 "},
    {"100 urges",
     999 * 60 + 59,
     {0, 0, 0, 0, 0, 1},
     {17, 7, 8},
     {8, 13, 6},
     {100, 2},
     "12-21-1995,16:12:05,999      1 17  7  8  8 13  6 %100  2 "},
    {"the feed point sum stops at 32767",
     0,
     {32767, 32767, 32767, 32767, 32767, 32767},
     {17, 7, 8},
     {8, 13, 6},
     {32767, 0},
     "12-21-1995,16:12:05,  0  32767 17  7  8  8 13  6 %32767  0 "},
};

TEST(EndWorld, AppendsTheRecordLine) {
  for (const RecordCase& c : kRecords) {
    SCOPED_TRACE(c.name);
    InScratchDir dir;
    ProgramRig rig(EnglishBuild(), RecordDay());
    rig.ReadyStraight();
    World& w = rig.world;
    w.elapsedSeconds = c.elapsedSeconds;
    w.feedTally = c.feedTally;
    w.coupleTally = c.coupleTally;
    Worm& one = rig.worm(WormId::One);
    Worm& two = rig.worm(WormId::Two);
    one.length = c.one[0], one.thickness = c.one[1], one.stretch = c.one[2];
    two.length = c.two[0], two.thickness = c.two[1], two.stretch = c.two[2];
    // EndWorld finishes with a Stop rather than an ordinary result; StopOf hands it back so that
    // it can be compared.
    const Stop stop = StopOf([&] { EndWorld(rig.stage); });
    EXPECT_EQ(stop.then, Stop::Then::NextWorld);
    EXPECT_EQ(dir.Read("DRELS.txt"), std::string(c.line) + "\r\n");
    EXPECT_GE(rig.host.Elapsed(), 10.0);  // both pauses
  }
}

// The file is opened for appending: neither an earlier line nor the first world's record may be
// lost.
TEST(EndWorld, TwoWorldsAppendTwoLinesAfterWhatWasThere) {
  InScratchDir dir;
  std::ofstream(dir.path() / "DRELS.txt", std::ios::binary) << "earlier line\r\n";
  for (int world = 0; world < 2; ++world) {
    // A fresh rig starts the clock again, so both records carry the same time; the couple tally, 0
    // and then 1, tells them apart.
    ProgramRig rig(EnglishBuild(), RecordDay());
    rig.ReadyStraight();
    rig.world.coupleTally[0] = static_cast<std::int16_t>(world);
    StopOf([&] { EndWorld(rig.stage); });
  }
  EXPECT_EQ(dir.Read("DRELS.txt"),
            "earlier line\r\n"
            "12-21-1995,16:12:05,  0      0 17  7  8  8 13  6  0  0 \r\n"
            "12-21-1995,16:12:05,  0      0 17  7  8  8 13  6  1  0 \r\n");
}

// Enter ends the program in either build. Without it the English build goes on to the next world
// in place, while the Dutch one asks for its program file to be run.
TEST(EndWorld, WhatFollowsDependsOnTheLastKeyPollAndTheBuild) {
  const struct {
    const char* name;
    const Build& build;
    std::string_view keyText;
    Stop::Then then;
    // Text that the last trace line must contain, or null where the trace is not checked.
    const char* traced;
  } cases[] = {
      {"English, Enter", EnglishBuild(), key::Enter, Stop::Then::EndProgram, "END"},
      {"English, no key", EnglishBuild(), key::None, Stop::Then::NextWorld, nullptr},
      {"English, another key", EnglishBuild(), key::Space, Stop::Then::NextWorld, nullptr},
      {"Dutch, Enter", DutchBuild(), key::Enter, Stop::Then::EndProgram, "END"},
      {"Dutch, no key", DutchBuild(), key::None, Stop::Then::RunProgramFile, "RUN \"drels2.exe\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InScratchDir dir;
    ProgramRig rig(c.build, RecordDay());
    rig.ReadyStraight();
    // Set directly, in place of a key poll by a main cycle pass.
    rig.world.keyText = c.keyText;
    const Stop stop = StopOf([&] { EndWorld(rig.stage); });
    EXPECT_EQ(stop.then, c.then);
    EXPECT_EQ(stop.status, 0);
    if (c.then == Stop::Then::RunProgramFile) {
      // For this kind of Stop the message carries the name of the file to run.
      EXPECT_EQ(stop.message, "drels2.exe");
    }
    const std::vector<std::string>& trace = rig.host.TraceLines();
    ASSERT_FALSE(trace.empty());
    if (c.traced) {
      EXPECT_NE(trace.back().find(c.traced), std::string::npos) << trace.back();
    }
    EXPECT_FALSE(dir.Read("DRELS.txt").empty());  // the record comes first
  }
}

TEST(EndWorld, KeysDuringThePausesOnlyCutThemShort) {
  InScratchDir dir;
  ProgramRig rig(EnglishBuild(), RecordDay());
  rig.ReadyStraight();
  const double start = rig.host.Elapsed();
  rig.host.PressKeyAt(start + 1, key::Enter);
  rig.host.PressKeyAt(start + 3, "x");  // the Enter still waiting does not end the second pause
  const Stop stop = StopOf([&] { EndWorld(rig.stage); });
  EXPECT_EQ(stop.then, Stop::Then::NextWorld);  // the key of the last pass decides, not this one
  // The first pause ends at 1 s and the second at 3 s, against 10 s when no key comes.
  EXPECT_NEAR(rig.host.Elapsed() - start, 3.0, 0.05);
  // The record is written between the pauses, so cutting the first one short moves its time from
  // 16:12:05 to 16:12:01.
  EXPECT_EQ(dir.Read("DRELS.txt").substr(0, 20), "12-21-1995,16:12:01,");
}

TEST(ShowVerdict, ADiesVerdictRecordsTheLastValue) {
  InScratchDir dir;
  ProgramRig rig(EnglishBuild(), RecordDay());
  rig.ReadyStraight();
  // Thinning from 1 is fatal. The record must show the 1 that the worm last had, not a 0.
  rig.worm(WormId::Two).thickness = 1;
  const Stop stop = StopOf([&] { Thin(rig.stage, WormId::Two); });
  EXPECT_EQ(stop.then, Stop::Then::NextWorld);
  EXPECT_EQ(dir.Read("DRELS.txt"), "12-21-1995,16:12:05,  0      0 17  7  8  8  1  6  0  0 \r\n");
}

// Worm 1 eating a Thicker feed point at the thickness limit, the meal started now.
void EatingAtTheLimit(ProgramRig& rig) {
  rig.ReadyStraight();
  rig.world.feedPoint.x = 320, rig.world.feedPoint.y = 240;
  rig.world.feedState = FeedState::Busy;
  rig.world.feedPoint.eatenRadius = 20;
  // The meal is timed from here, so the tests decide by advancing the clock whether a pass finds
  // it unfinished or over.
  rig.world.eventStart = rig.console.ClockSeconds();
  Worm& one = rig.worm(WormId::One);
  one.thickness = 20;
  // Arrived is the state of a request whose worm is at the feed point; it stays so until the meal
  // is over.
  one.Request(RequestKind::Thicker) = RequestState::Arrived;
}

TEST(MainCyclePass, AVerdictAfterEnterWasPolledStopsTheProgram) {
  InScratchDir dir;
  ProgramRig rig(EnglishBuild(), RecordDay());
  EatingAtTheLimit(rig);
  rig.host.PressKeyAt(rig.host.Elapsed(), key::Enter);
  MainCyclePass(rig.stage);  // Enter is read, and dropped while the worm eats
  EXPECT_EQ(rig.world.keyText, key::Enter);
  // Longer than the two-second meal, so the next pass finishes it and reaches the verdict with
  // Enter still in keyText.
  rig.host.Advance(2.5);
  const Stop stop = StopOf([&] { MainCyclePass(rig.stage); });
  EXPECT_EQ(stop.then, Stop::Then::EndProgram);
  // The verdict comes instead of growth: the thickness stays at the limit.
  EXPECT_EQ(rig.worm(WormId::One).thickness, 20);
  EXPECT_EQ(rig.Text(1, 1, 28), "worm 1 wins: thickness   20 ");
  // 55 characters and the two of the line end: exactly one record, with no widened field.
  EXPECT_EQ(dir.Read("DRELS.txt").size(), 57u);
}

// The clock starts at 23:59:58. By time of day alone, 00:00:01 would lie 1 - 86398 = -86397 s
// after the start, so the meal would not end and the minutes would be negative unless the day's
// change is allowed for.
TEST(MainCyclePass, AMealAcrossMidnightEndsAndTheMinutesStayNonNegative) {
  InScratchDir dir;
  ProgramRig rig(EnglishBuild(), RecordDay(23 * 3600 + 59 * 60 + 58.0));
  EatingAtTheLimit(rig);
  rig.host.Advance(1.0);  // 23:59:59
  MainCyclePass(rig.stage);
  EXPECT_EQ(rig.worm(WormId::One).Request(RequestKind::Thicker), RequestState::Arrived);
  rig.host.Advance(2.0);  // 00:00:01, three seconds into a two-second meal
  const Stop stop = StopOf([&] { MainCyclePass(rig.stage); });
  EXPECT_EQ(stop.then, Stop::Then::NextWorld);
  EXPECT_GE(rig.world.elapsedSeconds, 0);
  // The date has moved on as well. The last digit of the seconds is left out of the comparison.
  EXPECT_EQ(dir.Read("DRELS.txt").substr(0, 18), "12-22-1995,00:00:0");
  EXPECT_EQ(dir.Read("DRELS.txt").substr(20, 11), "  0      0 ");
}

// What RunProgram leaves on stderr and returns for a world ended by Enter in `setUp`'s
// directory.
struct RunResult {
  int status;
  std::string error;
  std::vector<std::string> screenFoot;  // rows 28 to 30 of the text grid at the end
};

// Whether `rows` show `line` as the screen breaks it: a row ends at a blank of the line, which
// is dropped, or inside a word wider than a row (a long path), which goes on in the next row.
bool RowsShow(const std::vector<std::string>& rows, std::string_view line) {
  std::size_t at = 0;
  for (std::string row : rows) {
    row.erase(row.find_last_not_of(' ') + 1);
    if (line.substr(at, row.size()) != row) return false;
    at += row.size();
    if (at < line.size() && line[at] == ' ') ++at;
  }
  return at == line.size();
}

template <typename SetUp>
RunResult RunToEnter(const std::filesystem::path& dir, SetUp setUp) {
  setUp(dir);
  HeadlessOptions options = RecordDay();
  options.keepTrace = false;
  ProgramRig rig(EnglishBuild(), options);
  // After the about screen, which takes some 42 s. A key pressed while a worm eats is lost, so
  // Enter is pressed three times.
  for (double at : {60.0, 61.3, 62.7}) rig.host.PressKeyAt(at, key::Enter);
  ::testing::internal::CaptureStderr();
  const int status = RunProgram(rig.console, EnglishBuild());
  std::vector<std::string> foot;
  for (int row : {28, 29, 30}) foot.push_back(rig.Text(row));
  return {status, ::testing::internal::GetCapturedStderr(), foot};
}

TEST(RunProgram, EnterEndsTheProgramAfterTheRecord) {
  InScratchDir dir;
  const RunResult result = RunToEnter(dir.path(), [](const std::filesystem::path&) {});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.error, "");
  const std::string record = dir.Read("DRELS.txt");
  EXPECT_EQ(record.size(), kRecordBytes);
  EXPECT_EQ(record.substr(0, 11), "12-21-1995,");
  EXPECT_EQ(record.substr(20, 4), "  1 ");  // the first minute has passed
  EXPECT_EQ(record.substr(55), "\r\n");
}

// Counts the passes it is told of, and those whose key poll returned "x".
class PassCounter final : public PassObserver {
 public:
  void AfterPass(const World& world) override {
    ++passes;
    // keyText holds the latest poll only, so a key counts once if the next pass replaces it, and
    // again if it lingers.
    if (world.keyText == "x") ++passesWithX;
  }
  int passes = 0;
  int passesWithX = 0;
};

TEST(RunProgram, TellsItsObserverAfterEveryPass) {
  InScratchDir dir;
  HeadlessOptions options = RecordDay();
  options.keepTrace = false;
  options.stopAfter = 80;
  ProgramRig rig(EnglishBuild(), options);
  // The two Spaces shorten the about screen from some 42 s to some 25, leaving about 55 of the 80
  // s for the world.
  rig.host.PressKeyAt(1, key::Space);
  rig.host.PressKeyAt(21, key::Space);
  rig.host.PressKeyAt(70, "x");  // no command: read by one pass and ignored
  PassCounter counter;
  RunProgram(rig.console, EnglishBuild(), &counter);
  // Some 55 s of the world after the about screen, at fewer than 10 passes a second.
  EXPECT_GT(counter.passes, 300);
  // 55 s at 10 passes a second would be 550, so the upper bound leaves a little room.
  EXPECT_LT(counter.passes, 560);
  EXPECT_EQ(counter.passesWithX, 1);
}

TEST(RunProgram, AFileThatCannotBeWrittenEndsTheProgramWithAMessage) {
  const struct {
    const char* name;
    void (*setUp)(const std::filesystem::path&);
    std::string folder;  // where the program runs, in the scratch directory
    bool saysWhere;      // the directory can still be told
  } cases[] = {
      {"the name is taken by a directory",
       [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "DRELS.txt"); },
       "", true},
      {"the current directory is gone",
       [](const std::filesystem::path& d) { std::filesystem::remove(d); }, "", false},
      {"the medium is full",
       [](const std::filesystem::path& d) {
         std::filesystem::create_symlink("/dev/full", d / "DRELS.txt");
       },
       "", true},
      // A path wider than a row: the screen breaks it inside its words.
      {"a long path",
       [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "DRELS.txt"); },
       std::string(100, 'p'), true},
      // Characters of UTF-8 that the screen shows as code page 437 has them, or as '?'.
      {"a folder of other letters",
       [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "DRELS.txt"); },
       "Documenten \u00e9 \u00fc \u65e5\u672c", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InScratchDir dir;
    const std::filesystem::path folder = c.folder.empty() ? dir.path() : dir.path() / c.folder;
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    const RunResult result = RunToEnter(folder, c.setUp);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.error.find("DRELS.txt"), std::string::npos) << result.error;
    if (c.saysWhere) {
      const std::string where = (folder / "DRELS.txt").lexically_normal().string();
      EXPECT_NE(result.error.find(where), std::string::npos) << result.error;
    }
    const std::string line = result.error.substr(0, result.error.size() - 1);
    EXPECT_TRUE(RowsShow(result.screenFoot, Utf8ToCp437(line)))
        << "the message is shown on the screen too: "
        << ::testing::PrintToString(result.screenFoot);
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::is_regular_file(folder / "DRELS.txt", ec));
  }
}

}  // namespace
}  // namespace drels::test

namespace drels::test {
namespace {

// The headless host, except that the program file cannot be started.
class NoProgramFileHost final : public ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  // Reports failure as a host does, by the result and a reason in `error`, which must turn up in
  // the program's message. Other calls go on to the wrapped host.
  bool StartProgramFile(std::string_view, std::string& error) override {
    error = "not found";
    return false;
  }
};

TEST(RunProgram, TheDutchBuildBeginsTheNextWorldThroughItsProgramFile) {
  InScratchDir dir;
  HeadlessOptions options;
  options.stopAfter = 4 * 3600;
  ProgramRig rig(DutchBuild(), options);
  EXPECT_EQ(RunProgram(rig.console, DutchBuild()), 0);  // stopped by the host's time limit
  const std::vector<std::string>& trace = rig.host.TraceLines();
  // The first trace line containing the event, or the end if there is none.
  auto at = [&](std::string_view event) {
    return std::find_if(trace.begin(), trace.end(), [&](const std::string& line) {
      return line.find(event) != std::string::npos;
    });
  };
  ASSERT_NE(at("RUN \"drels2.exe\""), trace.end());
  EXPECT_LT(at("RUN \"drels2.exe\""), at("WORLD 2"));
  // Needed beside the comparison above, which would also hold if no second world had begun and the
  // search had returned the end.
  EXPECT_NE(at("WORLD 2"), trace.end());

  // A directory of its own, so that the record found at the end can only be the second run's.
  InScratchDir failing;
  ProgramRig noFile(DutchBuild(), options,
                    [](HeadlessHost& host) { return std::make_unique<NoProgramFileHost>(host); });
  ::testing::internal::CaptureStderr();
  // The second world cannot begin, so the run ends with status 1 and names both the file and the
  // host's reason.
  EXPECT_EQ(RunProgram(noFile.console, DutchBuild()), 1);
  const std::string error = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(error.find("drels2.exe"), std::string::npos) << error;
  EXPECT_NE(error.find("not found"), std::string::npos) << error;
  EXPECT_FALSE(failing.Read("DRELS.txt").empty());  // the record was written first
}

}  // namespace
}  // namespace drels::test
