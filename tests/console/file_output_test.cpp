#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_host.h"
#include "console/stop.h"
#include "tests/support/scratch.h"

namespace drels {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::StopOf;

class FileOutput : public ::testing::Test {
 protected:
  test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  std::string file = scratch.Path("DRELS.txt");
  HeadlessHost host;
  Console console{host};
};

TEST_F(FileOutput, ARecordLineEndsInCrLfAndIsAppended) {
  for (int world = 0; world < 2; ++world) {
    console.OpenAppend(file);
    console.PrintText(ToFile, "01-01-2000,");
    console.PrintText(ToFile, "12:00:00,");
    console.PrintFormatted(ToFile, "### ###### ", {3, 0});
    console.PrintFormatted(ToFile, "## ## ## ", {5, 10, 3});
    console.PrintFormatted(ToFile, "## ## ## ", {25, 1, 15});
    console.PrintFormatted(ToFile, "## ## ", {0, 100}, Line::End);
    console.CloseFile();
  }
  const std::string line = "01-01-2000,12:00:00,  3      0  5 10  3 25  1 15  0 %100 ";
  EXPECT_EQ(ReadFile(file), line + "\r\n" + line + "\r\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_write, fs::perms::none);
  ASSERT_EQ(host.TraceLines().size(), 2u);
  EXPECT_EQ(host.TraceLines()[0], "0.0000 APPEND \"" + line + "\"");
}

TEST_F(FileOutput, NothingReachesTheFileBeforeTheLineEnds) {
  console.OpenAppend(file);
  console.PrintText(ToFile, "half");
  console.PrintNumber(ToFile, 7);
  EXPECT_EQ(ReadFile(file), "");
  console.PrintText(ToFile, "", Line::End);
  EXPECT_EQ(ReadFile(file), "half 7 \r\n");
  console.CloseFile();
}

TEST_F(FileOutput, ClosingWritesAnUnfinishedLineWhole) {
  console.OpenAppend(file);
  console.PrintText(ToFile, "unfinished");
  console.CloseFile();
  EXPECT_EQ(ReadFile(file), "unfinished\r\n");
  console.CloseFile();  // closing twice is harmless
  EXPECT_EQ(ReadFile(file), "unfinished\r\n");
}

TEST_F(FileOutput, AFileThatCannotBeOpenedEndsTheProgramWithAMessage) {
  fs::create_directory(dir / "taken");
  const struct {
    std::string name;
    const char* reason;
  } cases[] = {{(dir / "taken").string(), "Is a directory"},
               {(dir / "missing" / "DRELS.txt").string(), "No such file or directory"}};
  for (const auto& c : cases) {
    Stop stop = StopOf([&] { console.OpenAppend(c.name); });
    EXPECT_EQ(stop.then, Stop::Then::EndProgram);
    EXPECT_EQ(stop.status, 1);
    EXPECT_NE(stop.message.find(c.name), std::string::npos) << stop.message;
    EXPECT_NE(stop.message.find(c.reason), std::string::npos) << stop.message;
  }
  EXPECT_TRUE(fs::is_empty(dir / "taken"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // The console keeps no half line from before: a later file starts clean.
  console.OpenAppend(file);
  console.PrintText(ToFile, "fresh", Line::End);
  console.CloseFile();
  EXPECT_EQ(ReadFile(file), "fresh\r\n");
}

TEST_F(FileOutput, AFailedWriteEndsTheProgramWithAMessage) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  console.OpenAppend("/dev/full");
  console.PrintText(ToFile, "record");
  Stop stop = StopOf([&] { console.PrintText(ToFile, "", Line::End); });
  EXPECT_EQ(stop.status, 1);
  EXPECT_NE(stop.message.find("/dev/full"), std::string::npos) << stop.message;
  EXPECT_NE(stop.message.find("No space left on device"), std::string::npos) << stop.message;
  EXPECT_TRUE(host.TraceLines().empty());  // nothing is reported as appended
}

TEST_F(FileOutput, PrintingIntoAFileThatIsNotOpenEndsTheProgram) {
  Stop stop = StopOf([&] { console.PrintText(ToFile, "lost", Line::End); });
  EXPECT_EQ(stop.status, 1);
  EXPECT_FALSE(stop.message.empty());
}

TEST_F(FileOutput, EndingTheProgramWritesTheOpenLineFirst) {
  console.OpenAppend(file);
  console.PrintText(ToFile, "last words");
  Stop stop = StopOf([&] { console.EndProgram(); });
  EXPECT_EQ(stop.status, 0);
  EXPECT_EQ(ReadFile(file), "last words\r\n");
}

TEST_F(FileOutput, EndAndRunProgramFileStopWithTheirTrace) {
  Stop end = StopOf([&] { console.EndProgram(); });
  EXPECT_EQ(end.then, Stop::Then::EndProgram);
  EXPECT_EQ(end.status, 0);
  Stop run = StopOf([&] { console.RunProgramFile("drels2.exe"); });
  EXPECT_EQ(run.then, Stop::Then::RunProgramFile);
  EXPECT_EQ(run.message, "drels2.exe");
  Stop fail = StopOf([&] { console.Fail("the reason"); });
  EXPECT_EQ(fail.status, 1);
  EXPECT_EQ(fail.message, "the reason");
  const std::vector<std::string> expected = {"0.0000 END", "0.0000 RUN \"drels2.exe\""};
  EXPECT_EQ(host.TraceLines(), expected);
}

}  // namespace
}  // namespace drels
