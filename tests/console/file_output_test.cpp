/*
 * Checks how the console appends records to a file: OpenAppend, then pieces printed with ToFile,
 * then CloseFile. The pieces are gathered until the line ends, written with CR LF, and reported to
 * the trace once written. Whatever goes wrong ends the program through a Stop, which StopOf
 * catches so that its status and message can be compared. Cases that change settings of the whole
 * process, or need several writers at once, run in forked children.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are there when the function returns.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `body` in a child process, so that what it sets for the whole process (a limit of the
// file size, a signal ignored) stays there, and returns what it returned.
std::string InChild(const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = fork();
  // The child writes its answer into the pipe and leaves here; it never returns to the test.
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string said = body();
    const ssize_t ignored = write(pipeEnds[1], said.data(), said.size());
    (void)ignored;
    // Unlike exit, _exit runs no exit handlers and flushes no buffers copied from the parent, so
    // test output is not printed twice.
    _exit(0);
  }
  // While the parent holds this end open, the loop below would never see the end of the data.
  close(pipeEnds[1]);
  std::string said;
  char buffer[512];
  // Read to the end before waiting for the child: an answer larger than the pipe holds would
  // otherwise block the child while the parent waits for it.
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child ended by signal " + std::to_string(WTERMSIG(status));
  return said;
}

// The message a record ends the program with, written by a console of the child's own with the
// file's size limited to `limitBytes`.
std::string RecordUnderSizeLimit(const std::string& file, rlim_t limitBytes) {
  return InChild([&] {
    // By default this signal ends a process that writes past the limit. Ignored, it lets the write
    // fail with "File too large", the error the console has to report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // Fetched first so that only the soft limit changes and the hard one stays as it was.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limitBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    HeadlessHost host;
    Console console{host, host.Observer()};
    return StopOf([&] {
             console.OpenAppend(file);
             // 55 characters and CR LF make the 57 bytes named in the expected messages.
             console.PrintText(ToFile, std::string(55, 'r'), Line::End);
             console.CloseFile();
           })
        .message;
  });
}

class FileOutput : public ::testing::Test {
 protected:
  // Members are built in the order written: `dir` and `file` come from the scratch directory and
  // the console uses the host, so both have to stand before them.
  test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  std::string file = scratch.Path("DRELS.txt");
  HeadlessHost host;
  Console console{host, host.Observer()};
};

TEST_F(FileOutput, ARecordLineEndsInCrLfAndIsAppended) {
  // The second round shows that opening again adds to the file instead of starting it over.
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
  // Numbers fill their fields from the right. 100 does not fit into "##", so it is printed whole
  // with a % in front.
  const std::string line = "01-01-2000,12:00:00,  3      0  5 10  3 25  1 15  0 %100 ";
  EXPECT_EQ(ReadFile(file), line + "\r\n" + line + "\r\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_write, fs::perms::none);
  ASSERT_EQ(host.TraceLines().size(), 2u);
  // The trace shows the whole line joined from its pieces, without the line end.
  EXPECT_EQ(host.TraceLines()[0], "0.0000 APPEND \"" + line + "\"");
}

TEST_F(FileOutput, NothingReachesTheFileBeforeTheLineEnds) {
  console.OpenAppend(file);
  console.PrintText(ToFile, "half");
  console.PrintNumber(ToFile, 7);
  // The file exists from the moment it is opened but stays empty while the line is gathered.
  EXPECT_EQ(ReadFile(file), "");
  console.PrintText(ToFile, "", Line::End);
  // The number brings a blank in front, where a minus sign would go, and one behind.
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
  // A refused opening must leave nothing behind, neither a file nor the missing directory.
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
  // Succeeds even here, because an unfinished line is only held in memory; the write comes with
  // the line end below.
  console.PrintText(ToFile, "record");
  Stop stop = StopOf([&] { console.PrintText(ToFile, "", Line::End); });
  EXPECT_EQ(stop.status, 1);
  EXPECT_NE(stop.message.find("/dev/full"), std::string::npos) << stop.message;
  EXPECT_NE(stop.message.find("No space left on device"), std::string::npos) << stop.message;
  EXPECT_TRUE(host.TraceLines().empty());  // nothing is reported as appended
}

TEST_F(FileOutput, ARecordStartsALineOfItsOwnAndLeavesWhatWasThere) {
  const std::string record = "record\r\n";
  // Only a last byte of LF counts as the end of a line. "old\r" therefore still gets a CR LF and
  // becomes "old\r\r\n" before the record.
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"empty", "", record},
      {"ends in CR LF", "old\r\n", "old\r\n" + record},
      {"ends in LF", "old\n", "old\n" + record},
      {"no line end", "old", "old\r\n" + record},
      {"ends in CR", "old\r", "old\r\r\n" + record},
      {"a broken record", std::string(49, 'x'), std::string(49, 'x') + "\r\n" + record},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(file, c.before);
    console.OpenAppend(file);
    console.PrintText(ToFile, "record", Line::End);
    console.CloseFile();
    EXPECT_EQ(ReadFile(file), c.after);
  }
  // A file the program may write but not read is appended to as it is.
  WriteFile(file, "old");
  // Sets exactly this permission and drops the others, so the owner can no longer read the file.
  fs::permissions(file, fs::perms::owner_write);
  console.OpenAppend(file);
  console.PrintText(ToFile, "record", Line::End);
  console.CloseFile();
  // Reading is allowed again so that the test itself can look at the result.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  // Root may read in spite of the mode, so there the missing line end is noticed and added. For
  // other users the record directly follows "old".
  const std::string expected = geteuid() == 0 ? "old\r\n" + record : "old" + record;
  EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(FileOutput, NoRegularFileIsRefusedAtOnceWithoutWaiting) {
  const std::string fifo = scratch.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string socketFile = scratch.Path("socket");
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a small fixed array; being strictly shorter leaves room for the closing zero that
  // strcpy writes.
  ASSERT_LT(socketFile.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketFile.c_str());
  // Binding is what creates the socket file in the directory.
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    const char* name;
    std::string path;
    const char* reason;
  } cases[] = {{"a FIFO", fifo, "a FIFO, not a regular file"},
               {"a socket", socketFile, "a socket, not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A FIFO without a reader would hold an opening that waits for one forever.
    Stop stop = StopOf([&] { console.OpenAppend(c.path); });
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(stop.message, "cannot open " + c.path + ": " + c.reason);
  }
  // With a reader waiting, a FIFO is still no file to keep records in.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // Now an opening for writing would succeed, so the refusal must come from the kind of file and
  // not from a failed open.
  EXPECT_EQ(StopOf([&] { console.OpenAppend(fifo); }).message,
            "cannot open " + fifo + ": a FIFO, not a regular file");
  char byte;
  // A result of 0 also shows that no writer still has the FIFO open; an empty FIFO with a writer
  // would give an error here.
  EXPECT_EQ(read(reader, &byte, 1), 0);  // nothing was written into it
  close(reader);
  close(listening);
  // A character device is written as the system makes it.
  console.OpenAppend("/dev/null");
  console.PrintText(ToFile, "gone", Line::End);
  console.CloseFile();
}

TEST_F(FileOutput, AShortWriteIsTakenBackAndAFileMadeForNothingRemoved) {
  // 42 bytes with the line end. A limit of 60 leaves room for 18 of the record's 57 bytes; a limit
  // of 42 leaves none, so there is nothing to take back.
  const std::string old = std::string(40, 'o') + "\r\n";
  const struct {
    const char* name;
    // Tells a missing file from an empty one: after the failure the first must be gone again, the
    // second must still be there.
    std::optional<std::string> before;  // none: no file
    rlim_t limitBytes;
    const char* message;
  } cases[] = {
      {"room for part of the line", old, 60,
       ": only 18 of 57 bytes could be written (File too large: files may not grow beyond 60 "
       "bytes), and were taken back"},
      {"no room at all", old, 42, ": File too large"},
      {"a new file", std::nullopt, 10,
       ": only 10 of 57 bytes could be written (File too large: files may not grow beyond 10 "
       "bytes), and were taken back"},
      {"an empty file that was there", std::string(), 10,
       ": only 10 of 57 bytes could be written (File too large: files may not grow beyond 10 "
       "bytes), and were taken back"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    if (c.before) WriteFile(file, *c.before);
    EXPECT_EQ(RecordUnderSizeLimit(file, c.limitBytes), "cannot write to " + file + c.message);
    EXPECT_EQ(fs::exists(file), c.before.has_value());
    EXPECT_EQ(ReadFile(file), c.before.value_or(""));
  }
}

// Eight processes append to one file, opening and closing it for each line. Each uses a letter of
// its own, so a mixed or torn line can be recognised.
TEST_F(FileOutput, WritersAppendingAtOnceKeepEveryLineWhole) {
  constexpr int kWriters = 8;
  constexpr int kLines = 200;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = fork();
    if (child == 0) {
      // Each child uses its own host and console rather than the copies inherited from the
      // fixture.
      HeadlessHost ownHost;
      Console own{ownHost, ownHost.Observer()};
      const std::string line = std::string(50, static_cast<char>('a' + w));
      for (int i = 0; i < kLines; ++i) {
        own.OpenAppend(file);
        own.PrintText(ToFile, line, Line::End);
        own.CloseFile();
      }
      // Keeps the child from going on with the rest of the test.
      _exit(0);
    }
    writers.push_back(child);
  }
  for (pid_t child : writers) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string all = ReadFile(file);
  // 50 letters and CR LF are 52 bytes, so 8 * 200 lines make 83200. An overwritten line would make
  // the file shorter.
  ASSERT_EQ(all.size(), std::size_t{kWriters * kLines * 52});
  std::vector<int> perWriter(kWriters, 0);
  // Goes through the file in steps of one line. If two writers had mixed, a step would hold other
  // letters than its first or miss its CR LF.
  for (std::size_t at = 0; at < all.size(); at += 52) {
    const std::string line = all.substr(at, 52);
    const char c = line[0];
    ASSERT_TRUE(c >= 'a' && c < 'a' + kWriters) << "line at byte " << at << ": " << line;
    EXPECT_EQ(line, std::string(50, c) + "\r\n") << "line at byte " << at;
    ++perWriter[static_cast<std::size_t>(c - 'a')];
  }
  EXPECT_EQ(perWriter, std::vector<int>(kWriters, kLines));
}

TEST_F(FileOutput, TheMessageSaysWhereWhenTheCurrentDirectoryIsGone) {
  // The current directory belongs to the whole process, so it is put back right after the attempt,
  // before the checks.
  const fs::path before = fs::current_path();
  const fs::path gone = dir / "gone";
  fs::create_directory(gone);
  fs::current_path(gone);
  // The process stays in a directory that no longer has a name, where a relative path cannot
  // create a file.
  fs::remove(gone);
  Stop stop = StopOf([&] { console.OpenAppend("DRELS.txt"); });
  fs::current_path(before);
  EXPECT_EQ(stop.status, 1);
  EXPECT_EQ(stop.message, "cannot open DRELS.txt in the removed directory " + gone.string() +
                              ": No such file or directory");
}

TEST_F(FileOutput, PrintingIntoAFileThatIsNotOpenEndsTheProgram) {
  // No OpenAppend comes first, so the text has nowhere to go; dropping it silently would lose a
  // record.
  Stop stop = StopOf([&] { console.PrintText(ToFile, "lost", Line::End); });
  EXPECT_EQ(stop.status, 1);
  EXPECT_FALSE(stop.message.empty());
}

TEST_F(FileOutput, EndingTheProgramWritesTheOpenLineFirst) {
  console.OpenAppend(file);
  console.PrintText(ToFile, "last words");
  Stop stop = StopOf([&] { console.EndProgram(); });
  EXPECT_EQ(stop.status, 0);
  // EndProgram finishes the line like CloseFile does, so a program that ends early still keeps its
  // record.
  EXPECT_EQ(ReadFile(file), "last words\r\n");
}

TEST_F(FileOutput, EndAndRunProgramFileStopWithTheirTrace) {
  Stop end = StopOf([&] { console.EndProgram(); });
  EXPECT_EQ(end.then, Stop::Then::EndProgram);
  EXPECT_EQ(end.status, 0);
  // StopOf has caught the first Stop, so the same console can be used for the next one. The
  // message carries the name of the program to run.
  Stop run = StopOf([&] { console.RunProgramFile("drels2.exe"); });
  EXPECT_EQ(run.then, Stop::Then::RunProgramFile);
  EXPECT_EQ(run.message, "drels2.exe");
  Stop fail = StopOf([&] { console.Fail("the reason"); });
  EXPECT_EQ(fail.status, 1);
  EXPECT_EQ(fail.message, "the reason");
  // Two lines for three stops: Fail leaves none in the trace.
  const std::vector<std::string> expected = {"0.0000 END", "0.0000 RUN \"drels2.exe\""};
  EXPECT_EQ(host.TraceLines(), expected);
}

}  // namespace
}  // namespace drels
