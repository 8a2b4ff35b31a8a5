/*
 * Checks the captures of a headless run (picture, text, trace and sound) and the AtomicFile that
 * puts them in place. The first tests drive a Console over a HeadlessHost, write through the
 * fixture's Capture and read the result back. The later ones use AtomicFile itself, where Open,
 * Write and Commit must follow in that order and a file dropped before Commit changes nothing.
 * Several run once with an unnamed and once with a named temporary file, as both must give the
 * same result. Counting what lies in the directory shows whether a temporary file was left behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <png.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/headless/atomic_file.h"
#include "console/headless/headless_host.h"
#include "console/kit/square_wave.h"
#include "console/music.h"
#include "console/tune.h"
#include "tests/support/scratch.h"

namespace drels {
namespace {

namespace fs = std::filesystem;

// Reads a little-endian number by starting at its last byte, the most significant: 80 BB 00 00
// gives 0xBB80 = 48000. The cast to unsigned char keeps bytes from 0x80 up from being
// sign-extended over the rest. `count` is at most 4, the width of the result.
std::uint32_t Little(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// GoogleTest makes a new fixture object for each test, so each starts with a scratch directory of
// its own and the file counts begin at zero.
class Captures : public ::testing::Test {
 protected:
  // Counts the entries of the top level only. The empty braces are a default directory_iterator,
  // which is the end of the range.
  std::size_t FilesInDir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(scratch.path()), {}));
  }
  // `write` given the file `name` of the scratch directory, opened.
  template <typename Write>
  bool Capture(const std::string& name, Write write, std::string& error) {
    // The AtomicFile goes out of scope on return, so `write` has to have committed it by then.
    // When Open fails, `write` is not called and the error is Open's.
    AtomicFile file;
    return file.Open(scratch.Path(name), error) && write(file);
  }

  test::ScratchDir scratch;
};

TEST_F(Captures, ThePngShowsTheScreenInTheRealPalette) {
  HeadlessHost host;
  Console console(host, host.Observer());
  // Opposite corners pin the size and direction of the picture, and the third point has unequal
  // coordinates, so that x and y swapped would show.
  console.SetPixel(0, 0, 9);
  console.SetPixel(639, 479, 14);
  console.SetPixel(10, 20, 6);
  std::string error;
  ASSERT_TRUE(Capture(
      "shot.png", [&](AtomicFile& f) { return host.WritePng(console.screen(), f, error); }, error))
      << error;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, scratch.Path("shot.png").c_str()))
      << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  auto colourAt = [&](int x, int y) {
    // Rows follow each other without padding, three bytes to a pixel: (10, 20) starts at (20 * 640
    // + 10) * 3 = 38430.
    const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 3;
    return std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  };
  EXPECT_EQ(colourAt(0, 0), 0x5555FFu);
  EXPECT_EQ(colourAt(639, 479), 0xFFFF55u);
  // Colour 6 is the odd one of the standard 16 colours: brown, with half the green that its bit
  // pattern would give (AAAA00).
  EXPECT_EQ(colourAt(10, 20), 0xAA5500u);
  EXPECT_EQ(colourAt(1, 1), 0x000000u);
  EXPECT_EQ(FilesInDir(), 1u);  // no temporary file left behind
}

TEST_F(Captures, TheTextDumpIsThirtyLinesOfEightyCharactersInUtf8) {
  HeadlessHost host;
  Console console(host, host.Observer());
  // Rows and columns count from 1, so this is rows[1] after 77 blanks, and the three characters
  // fill columns 78 to 80, up to the right edge.
  console.MoveCursor(2, 78);
  console.PrintText("\xF8\xF9\xDB");
  std::string error;
  ASSERT_TRUE(Capture(
      "screen.txt", [&](AtomicFile& f) { return host.WriteText(console.text(), f, error); }, error))
      << error;
  const std::string dump = scratch.Read("screen.txt");
  EXPECT_EQ(dump, HeadlessHost::TextDump(console.text()));
  std::istringstream lines(dump);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows[0], std::string(80, ' '));
  // The bytes F8, F9 and DB are the degree sign, the bullet and the full block of code page 437.
  // In UTF-8 they take 2, 3 and 3 bytes, so this row has 80 characters but 85 bytes.
  EXPECT_EQ(rows[1], std::string(77, ' ') + "\xC2\xB0\xE2\x88\x99\xE2\x96\x88");
}

TEST_F(Captures, TheTraceFileHoldsOneLinePerEvent) {
  HeadlessHost host;
  Console console(host, host.Observer());
  console.NoteWorld(1);
  console.PlayMusic("l24o4a-");
  std::string error;
  ASSERT_TRUE(Capture(
      "trace.txt", [&](AtomicFile& f) { return host.WriteTrace(f, error); }, error))
      << error;
  // Neither call before this moves the virtual clock on, so both events carry the time 0.0000 and
  // stand in the order of the calls.
  EXPECT_EQ(scratch.Read("trace.txt"), "0.0000 WORLD 1\n0.0000 PLAY \"l24o4a-\"\n");
}

TEST_F(Captures, TheWavHoldsTheWholeTimelineWithSilenceBetweenTunes) {
  HeadlessOptions options;
  // Without this the host keeps no sound and WriteWav fails, as the test of failed captures shows.
  options.keepAudio = true;
  HeadlessHost host(options);
  Console console(host, host.Observer());
  console.Wait(1);
  console.PlayMusic("l4o2a");  // 440 Hz for 0.4375 s of 0.5 s
  console.Wait(0.5);
  std::string error;
  ASSERT_TRUE(Capture(
      "run.wav", [&](AtomicFile& f) { return host.WriteWav(f, error); }, error))
      << error;
  const std::string wav = scratch.Read("run.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // The offsets are those of the plain 44-byte WAV header: channels at 22, sample rate at 24, bits
  // per sample at 34, length of the data at 40.
  EXPECT_EQ(Little(wav, 22, 2), 1u);   // mono
  EXPECT_EQ(Little(wav, 34, 2), 16u);  // 16-bit
  const std::uint32_t rate = Little(wav, 24, 4);
  ASSERT_EQ(rate, 48000u);
  const std::uint32_t dataBytes = Little(wav, 40, 4);
  EXPECT_EQ(dataBytes, wav.size() - 44);
  // One second of waiting, half a second of tune and half a second of waiting make 2 seconds:
  // 96000 samples of two bytes.
  EXPECT_EQ(dataBytes / 2, static_cast<std::uint32_t>(2.0 * rate));

  auto sample = [&](double seconds) {
    // Second 1.0 is sample 48000, at byte 44 + 96000 = 96044. The cast back to 16 bits in the
    // return restores the sign.
    const std::size_t i = 44 + 2 * static_cast<std::size_t>(seconds * rate);
    return static_cast<std::int16_t>(Little(wav, i, 2));
  };
  int loud = 0, crossings = 0;
  for (double t = 0; t < 2.0; t += 1.0 / rate) {
    const int value = sample(t);
    // The note sounds from 1 to 1.4375 seconds. Outside it every sample must be exactly zero,
    // including the rest that fills the quarter note up to 1.5; the small margins allow for
    // rounding at the edges.
    if (t < 0.999 || (t > 1.4376 && t < 1.9999)) {
      ASSERT_EQ(value, 0) << t;
    }
    // This window of 0.41 seconds lies well inside the note, away from the fades. A crossing is a
    // change of sign between neighbouring samples.
    if (t > 1.01 && t < 1.42) {
      loud += std::abs(value) > 4000;
      crossings += (value > 0) != (sample(t + 1.0 / rate) > 0);
    }
  }
  // The window holds about 19680 samples and more than 19200 of them must be loud, which a square
  // wave manages because it spends almost no time between its two levels.
  EXPECT_GT(loud, static_cast<int>(0.4 * rate));
  // A period has two crossings, hence the division by 2: at 440 Hz about 361 crossings are
  // expected in 0.41 seconds.
  EXPECT_NEAR(crossings / 0.41 / 2, 440, 10);  // a 440 Hz square wave
  // The edges fade in and out instead of clicking.
  EXPECT_LT(std::abs(sample(1.0)), 500);
  // Sample for sample what the desktop plays for the same music.
  MusicState music;
  const std::vector<std::int16_t> played = TuneSamples(Tune(ParseMusic("l4o2a", music)));
  // Half a second at 48000 samples a second: the silent end of the note belongs to the tune.
  ASSERT_EQ(played.size(), 24000u);
  // The tune begins after the header and one second of silence of two bytes a sample.
  const std::size_t start = 44 + 2 * 48000;
  for (std::size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(static_cast<std::int16_t>(Little(wav, start + 2 * i, 2)), played[i]) << i;
  }
}

TEST_F(Captures, AFailedCaptureLeavesNoFileAndSaysWhy) {
  HeadlessOptions options;
  options.keepAudio = true;
  HeadlessHost host(options);
  Console console(host, host.Observer());
  const std::string missing = (scratch.path() / "no" / "such" / "dir" / "x").string();
  std::string error;
  AtomicFile nowhere;
  // The error has to hold both the path and the system's reason, so that the user can tell which
  // capture failed and why.
  EXPECT_FALSE(nowhere.Open(missing, error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  // A capture over an existing file replaces it whole.
  std::ofstream(scratch.Path("old.txt")) << "old";
  ASSERT_TRUE(Capture(
      "old.txt", [&](AtomicFile& f) { return host.WriteText(console.text(), f, error); }, error))
      << error;
  // The screen is blank, so each of the 30 lines is 80 one-byte characters and a line end: 2430
  // bytes, with nothing of the old text.
  EXPECT_EQ(scratch.Read("old.txt").size(), 30u * 81);
  EXPECT_EQ(FilesInDir(), 1u);

  HeadlessHost deaf;  // keeps no audio
  // Opening succeeds here and only the writing fails, so this also shows that an opened file which
  // is never finished does not appear under its name.
  EXPECT_FALSE(Capture(
      "none.wav", [&](AtomicFile& f) { return deaf.WriteWav(f, error); }, error));
  EXPECT_FALSE(fs::exists(scratch.Path("none.wav")));
}

// An access ACL (as system.posix_acl_access holds it) of mode 0640 that lets `user` read.
std::string AccessAcl(std::uint32_t user) {
  std::string acl;
  // Appends the low `bytes` bytes of the value, lowest first, the order in which the attribute
  // holds its numbers.
  auto put = [&acl](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  put(2, 4);  // the format's version
  // Each entry is a tag, permission bits (6 read and write, 4 read, 0 none) and an id, with
  // 0xFFFFFFFF where the tag needs none. With a mask present the group bits of the mode show the
  // mask, so 6, 4 and 0 read as 0640. The whole comes to 4 + 5 * 8 = 44 bytes.
  const std::uint32_t entries[][3] = {
      {0x01, 6, 0xFFFFFFFF},
      {0x02, 4, user},
      {0x04, 4, 0xFFFFFFFF},
      {0x10, 4, 0xFFFFFFFF},
      {0x20, 0, 0xFFFFFFFF}};  // owner, the user, group, mask, others
  for (const auto& entry : entries) {
    put(entry[0], 2);
    put(entry[1], 2);
    put(entry[2], 4);
  }
  return acl;
}

// A failure comes back as text, so that a comparison with the expected value fails and prints the
// reason. The value is built with its length because an ACL contains zero bytes.
std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t got = ::getxattr(path.c_str(), name, value, sizeof value);
  return got < 0 ? std::string("none: ") + std::strerror(errno)
                 : std::string(value, static_cast<std::size_t>(got));
}

// Uses lstat, so a symbolic link is described itself and not its target. After a failure the test
// goes on with a zeroed result.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// What a target is, and what must hold of it once a capture wrote "new" to it.
TEST_F(Captures, ACaptureWritesWhereItIsToldAndKeepsWhatTheTargetIs) {
  for (const auto temporary : {AtomicFile::Temporary::Unnamed, AtomicFile::Temporary::Named}) {
    SCOPED_TRACE(temporary == AtomicFile::Temporary::Named ? "a named temporary file"
                                                           : "an unnamed temporary file");
    // A directory for each kind of temporary file, so that the second turn also starts with
    // nothing in place.
    test::ScratchDir dir;
    auto write = [&](const std::string& name, std::string& error) {
      // The null pointer means that no SignalCleanup takes part; the test of signals passes one.
      AtomicFile file(nullptr, temporary);
      return file.Open(dir.Path(name), error) && file.Write("new", 3, error) && file.Commit(error);
    };
    std::string error;

    // A new file: the mode the umask leaves.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(write("fresh", error)) << error;
    EXPECT_EQ(StatOf(dir.Path("fresh")).st_mode & 07777, 0644u);

    // A private file stays private, and is replaced whole (a new inode).
    std::ofstream(dir.Path("private")) << "old and longer";
    ::chmod(dir.Path("private").c_str(), 0600);
    const ino_t before = StatOf(dir.Path("private")).st_ino;
    ASSERT_TRUE(write("private", error)) << error;
    EXPECT_EQ(dir.Read("private"), "new");
    EXPECT_EQ(StatOf(dir.Path("private")).st_mode & 07777, 0600u);
    // Another inode under the same name shows that the old file was replaced and not overwritten
    // in place.
    EXPECT_NE(StatOf(dir.Path("private")).st_ino, before);

    // A link stays a link; its target is written, or made when it is not there yet.
    std::ofstream(dir.Path("real")) << "old";
    // Both links are relative, so they have to be followed from the directory of the link and not
    // from the current one. The second goes through `sub`, which must exist for the system to
    // resolve it.
    fs::create_symlink("real", dir.Path("link"));
    fs::create_symlink("sub/../later", dir.Path("dangling"));
    fs::create_directory(dir.Path("sub"));
    ASSERT_TRUE(write("link", error)) << error;
    ASSERT_TRUE(write("dangling", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.Path("link")));
    EXPECT_EQ(dir.Read("real"), "new");
    EXPECT_TRUE(fs::is_symlink(dir.Path("dangling")));
    EXPECT_EQ(dir.Read("later"), "new");

    // A name as long as a name may be: the temporary file's name is short whatever it is.
    const std::string longest(255, 'n');
    ASSERT_TRUE(write(longest, error)) << error;
    EXPECT_EQ(dir.Read(longest), "new");

    // A replaced file keeps its extended attributes: the user's, and its access ACL (user
    // 1234 may read it), where the file system holds them.
    std::ofstream(dir.Path("tagged")) << "old";
    ::chmod(dir.Path("tagged").c_str(), 0640);
    const std::string acl = AccessAcl(1234);
    // Both attributes have to be accepted, or the case is skipped with the system's reason.
    if (::setxattr(dir.Path("tagged").c_str(), "user.origin", "camera", 6, 0) == 0 &&
        ::setxattr(dir.Path("tagged").c_str(), "system.posix_acl_access", acl.data(), acl.size(),
                   0) == 0) {
      ASSERT_TRUE(write("tagged", error)) << error;
      EXPECT_EQ(dir.Read("tagged"), "new");
      EXPECT_EQ(Attribute(dir.Path("tagged"), "user.origin"), "camera");
      EXPECT_EQ(Attribute(dir.Path("tagged"), "system.posix_acl_access"), acl);
      EXPECT_EQ(StatOf(dir.Path("tagged")).st_mode & 07777, 0640u);
    } else {
      std::cout << "[  SKIPPED ] attributes: the file system holds none (" << std::strerror(errno)
                << ")" << std::endl;
      fs::remove(dir.Path("tagged"));
    }

    // A file with two names keeps both, and its mode.
    std::ofstream(dir.Path("kept")) << "keep this longer text";
    ::chmod(dir.Path("kept").c_str(), 0640);
    fs::create_hard_link(dir.Path("kept"), dir.Path("hard"));
    ASSERT_TRUE(write("kept", error)) << error;
    // Reading through the second name proves that the shared file itself was written: a
    // replacement would have left the old text here and a link count of 1. The old text is longer
    // than the new one, so a missing truncation would show too.
    EXPECT_EQ(dir.Read("hard"), "new");
    EXPECT_EQ(StatOf(dir.Path("kept")).st_nlink, 2u);
    EXPECT_EQ(StatOf(dir.Path("kept")).st_mode & 07777, 0640u);
    ::umask(mask);

    // Nothing else was left in the directory.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      names.insert(entry.path().filename().string());
    }
    // This file is there only where attributes could be set, so it is left out of the comparison
    // in either case.
    names.erase("tagged");
    EXPECT_EQ(names, (std::set<std::string>{"dangling", "fresh", "hard", "kept", "later", "link",
                                            "private", "real", "sub", longest}));
  }
}

TEST_F(Captures, ADeviceAFifoOrADescriptorIsWrittenDirectlyAndAFailedWriteIsAnError) {
  std::string error;
  {
    // On Linux /dev/full opens like any device and answers each write with "no space left", which
    // gives a write error without filling a disk.
    AtomicFile full;
    ASSERT_TRUE(full.Open("/dev/full", error)) << error;
    EXPECT_EQ(full.kind(), AtomicFile::Kind::Direct);
    EXPECT_FALSE(full.Write("x", 1, error));
    EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
  }
  // A pipe, as /dev/stdout is when a capture is piped: the bytes in order, nothing replaced.
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  std::string read;
  // Reading runs beside the writing and goes on until the end of the pipe.
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) read.append(buffer, got);
  });
  {
    AtomicFile out;
    ASSERT_TRUE(out.Open("/dev/fd/" + std::to_string(pipe[1]), error)) << error;
    EXPECT_EQ(out.kind(), AtomicFile::Kind::Direct);
    EXPECT_TRUE(out.Write("one ", 4, error) && out.Write("two", 3, error)) << error;
    EXPECT_TRUE(out.Commit(error)) << error;
  }
  ::close(pipe[1]);
  // The reader sees the end only when no writing end is open. The test's own end must therefore be
  // closed before this join, or the two would wait for each other for ever.
  reader.join();
  ::close(pipe[0]);
  EXPECT_EQ(read, "one two");

  // A FIFO stays a FIFO.
  const std::string fifo = scratch.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string fromFifo;
  // Opening a FIFO normally waits until the other side is opened too, so the reader needs a thread
  // of its own.
  std::thread fifoReader([&] { fromFifo = test::ReadFile(fifo); });
  ASSERT_TRUE(WriteFileAtomically(fifo, "through", error)) << error;
  fifoReader.join();
  EXPECT_EQ(fromFifo, "through");
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A directory is no file to write.
  AtomicFile directory;
  EXPECT_FALSE(directory.Open(scratch.path().string(), error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

TEST_F(Captures, ADroppedCaptureLeavesTheTargetAsItWas) {
  for (const auto temporary : {AtomicFile::Temporary::Unnamed, AtomicFile::Temporary::Named}) {
    std::ofstream(scratch.Path("target")) << "old";
    // With a second name the target is of the kind that keeps its inode on a commit; even so, the
    // half-written text must not reach it.
    fs::create_hard_link(scratch.Path("target"), scratch.Path("other"));
    for (const char* name : {"target", "new"}) {
      // The file is dropped at the end of each turn, as its scope ends without a Commit.
      AtomicFile file(nullptr, temporary);
      std::string error;
      ASSERT_TRUE(file.Open(scratch.Path(name), error)) << error;
      ASSERT_TRUE(file.Write("half", 4, error)) << error;
    }
    EXPECT_EQ(scratch.Read("target"), "old");
    EXPECT_EQ(FilesInDir(), 2u);  // no "new", no temporary file
    // Both names go, so that the next turn makes the target and its link afresh.
    fs::remove(scratch.Path("other"));
    fs::remove(scratch.Path("target"));
  }
}

// A directory deeper than a path may be long: the capture goes there all the same.
TEST_F(Captures, ACaptureGoesIntoADirectoryOfAnyDepth) {
  const std::string level(200, 'd');
  constexpr int kLevels = 25;  // 5000 bytes of path, more than PATH_MAX
  // Keeps a descriptor for each level, as the deeper ones cannot be reached by one absolute path.
  // levels[0] is the scratch directory and levels[i] lies directly in levels[i - 1].
  std::vector<int> levels = {::open(scratch.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  for (int i = 0; i < kLevels; ++i) {
    ASSERT_EQ(::mkdirat(levels.back(), level.c_str(), 0700), 0) << std::strerror(errno);
    levels.push_back(::openat(levels.back(), level.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(levels.back(), 0);
  }
  // The current directory belongs to the whole process, so it is remembered here and restored
  // before the clean-up.
  const int previous = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::fchdir(levels.back()), 0);
  std::string error;
  for (const auto temporary : {AtomicFile::Temporary::Unnamed, AtomicFile::Temporary::Named}) {
    // The relative name reaches the deep directory through the current one. The second turn finds
    // the file of the first and replaces it.
    AtomicFile file(nullptr, temporary);
    EXPECT_TRUE(file.Open("deep.txt", error) && file.Write("deep", 4, error) && file.Commit(error))
        << error;
  }
  char got[8] = {};
  const int deep = ::openat(levels.back(), "deep.txt", O_RDONLY | O_CLOEXEC);
  // The buffer is zeroed and larger than the four bytes expected, so the text compared next is
  // terminated.
  EXPECT_EQ(::read(deep, got, sizeof got), 4);
  EXPECT_STREQ(got, "deep");
  ::close(deep);
  EXPECT_EQ(::fchdir(previous), 0);
  ::close(previous);
  // The scratch directory's removal goes by paths; the depth is taken away first.
  ::unlinkat(levels.back(), "deep.txt", 0);
  // Goes from the deepest level up, since a directory can be removed only when it is empty.
  for (std::size_t i = levels.size() - 1; i > 0; --i) {
    ::close(levels[i]);
    EXPECT_EQ(::unlinkat(levels[i - 1], level.c_str(), AT_REMOVEDIR), 0) << std::strerror(errno);
  }
  ::close(levels[0]);
}

// What a capture by user 65534 does to a file in a directory that everyone may write to: never
// what the shell would refuse, and never a new owner for another person's file.
TEST_F(Captures, ACaptureNeverWritesWhatTheUserMayNotAndKeepsTheOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to own files and to become user 65534";
  constexpr uid_t kNobody = 65534;
  // The file's own mode decides: writing to the directory is open to everyone in each case, yet
  // that must not be enough to replace a file the user may not write. Where the capture is
  // allowed, the file has to remain root's, and a new file made by user 65534 would not be.
  const struct {
    const char* name;
    mode_t mode;
    bool sticky;  // in a directory with the sticky bit
    bool immutable;
    const char* error;  // "" when the capture is written
  } cases[] = {
      {"root's file, 644", 0644, false, false, "Permission denied"},
      {"root's file, 600", 0600, false, false, "Permission denied"},
      {"root's file, 444", 0444, false, false, "Permission denied"},
      {"root's file, 666", 0666, false, false, ""},
      {"root's file, 666, in a sticky directory", 0666, true, false, ""},
      {"an immutable file, 666", 0666, false, true, "Operation not permitted"},
  };
  ::chmod(scratch.path().c_str(), 0755);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string directory = scratch.Path(c.sticky ? "sticky" : "open");
    // The modes are set with chmod afterwards, because the umask would take write permission away
    // from a directory as it is made.
    fs::create_directories(directory);
    ::chmod(directory.c_str(), c.sticky ? 01777 : 0777);
    const std::string target = directory + "/rootfile";
    std::ofstream(target) << "root's";
    ::chmod(target.c_str(), c.mode);
    int flags = FS_IMMUTABLE_FL;
    // The flag is set while the process is still root, before the fork; the child could not set
    // it.
    if (c.immutable) {
      const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
      const bool set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
      ::close(fd);
      if (!set) {
        std::cout << "[  SKIPPED ] " << c.name << ": no immutable flag here" << std::endl;
        continue;
      }
    }
    // The child reports its error text through this pipe; an empty text means that the capture was
    // written.
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t child = ::fork();
    // The change of user cannot be undone, so it happens in a child and the test itself stays root
    // for the checks and the clean-up.
    if (child == 0) {
      std::string error;
      // The group goes first: once the user is no longer root, the process may not change its
      // group freely.
      if (::setresgid(kNobody, kNobody, kNobody) == 0 &&
          ::setresuid(kNobody, kNobody, kNobody) == 0) {
        AtomicFile file;
        if (file.Open(target, error) && file.Write("nobody's", 8, error)) file.Commit(error);
      } else {
        error = "cannot become user 65534";
      }
      [[maybe_unused]] const ssize_t ignored = ::write(said[1], error.data(), error.size());
      // Leaves at once, without running the rest of the tests or the destructors of the fixture
      // copied by the fork, which belongs to the parent.
      std::_Exit(0);
    }
    ::close(said[1]);
    std::string error;
    char buffer[512];
    // Ends when the child has closed its end; the parent's own copy had to be closed first for
    // that.
    for (ssize_t got; (got = ::read(said[0], buffer, sizeof buffer)) > 0;)
      error.append(buffer, got);
    ::close(said[0]);
    ::waitpid(child, nullptr, 0);
    // The flag has to come off again, as even root cannot remove an immutable file.
    if (c.immutable) {
      flags = 0;
      const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      ::close(fd);
    }
    if (*c.error != '\0') {
      EXPECT_EQ(error, "cannot write " + target + ": " + c.error);
      EXPECT_EQ(test::ReadFile(target), "root's");
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(test::ReadFile(target), "nobody's");
    }
    // Owner and mode are checked after a refusal and after a written capture alike.
    EXPECT_EQ(StatOf(target).st_uid, 0u);
    EXPECT_EQ(StatOf(target).st_mode & 07777, c.mode);
    fs::remove(target);
    EXPECT_TRUE(fs::is_empty(directory)) << "a temporary file was left";
  }
}

// Every signal that ends a process and can be caught ends it as it would, without a temporary
// file left.
TEST_F(Captures, ASignalLeavesNoTemporaryFileBehind) {
  // In this style the child of a death test runs the program anew up to the statement, instead of
  // going on from a fork of a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : EndingSignals()) {
    for (const auto temporary : {AtomicFile::Temporary::Unnamed, AtomicFile::Temporary::Named}) {
      const std::string path = scratch.Path("capture");
      // The child must die of the signal itself: an exit with 3 (the file could not be opened or
      // written) or 4 (the signal did not end the run) fails the test. The default action is set
      // before SignalCleanup is made, so that the cleanup starts from the state of a fresh
      // program.
      EXPECT_EXIT(
          {
            const rlimit noCore{};  // SIGQUIT, SIGXCPU and SIGXFSZ would leave one
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::signal(signal, SIG_DFL);  // as a program starts, unless told to ignore it
            SignalCleanup cleanup;
            AtomicFile file(&cleanup, temporary);
            std::string error;
            if (!file.Open(path, error) || !file.Write("part", 4, error)) std::_Exit(3);
            ::kill(::getpid(), signal);
            // The run would go on meanwhile; the signal ends it long before this does.
            std::this_thread::sleep_for(std::chrono::seconds(30));
            std::_Exit(4);
          },
          ::testing::KilledBySignal(signal), "")
          << "signal " << signal;
      EXPECT_EQ(FilesInDir(), 0u) << "signal " << signal;
    }
  }
}

}  // namespace
}  // namespace drels
