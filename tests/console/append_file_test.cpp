#include "console/posix/append_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch.h"

namespace drels {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecord = 57;  // 55 characters and CR LF

std::string RecordOf(int writer) {
  return std::string(kRecord - 2, static_cast<char>('a' + writer)) + "\r\n";
}

// A file system in user space (FUSE) over a scratch directory, as bindfs makes one: it reserves
// no room (fallocate fails with EOPNOTSUPP). Unavailable without FUSE or bindfs.
class FuseMount {
 public:
  FuseMount() {
    fs::create_directory(scratch_.Path("under"));
    fs::create_directory(scratch_.Path("mount"));
    const std::string command =
        "bindfs " + scratch_.Path("under") + " " + scratch_.Path("mount") + " >/dev/null 2>&1";
    mounted_ = std::system(command.c_str()) == 0;
  }
  ~FuseMount() {
    if (mounted_) {
      [[maybe_unused]] const int ignored =
          std::system(("fusermount -u " + scratch_.Path("mount")).c_str());
    }
  }
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  bool mounted() const { return mounted_; }
  std::string Path(const std::string& name) const { return scratch_.Path("mount/" + name); }

 private:
  test::ScratchDir scratch_;
  bool mounted_ = false;
};

// Writers of one file, each of its own opening, append records at once until the file is full.
// The file is limited (ulimit -f) to whole records and a part of one, so that every writer's
// last record falls short and is taken back. Runs in a child process, as the limit holds for
// the whole process: the file's content, or what went wrong.
std::string FillAtOnce(const std::string& path, AppendFile::Room room, int writers,
                       std::size_t records) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(records * kRecord + kRecord / 2);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
      threads.emplace_back([&, w] {
        std::string error;
        auto file = AppendFile::Open(path, error, room);
        if (!file) std::_Exit(3);
        while (AppendLine(*file, RecordOf(w), error)) {
        }
        file->Close(error);
      });
    }
    for (std::thread& thread : threads) thread.join();
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the writers failed";
  return test::ReadFile(path);
}

// Short writes taken back while other writers of the program append: nobody builds on the part
// of a record that is taken back (a lone line end, a cut record), on a file system that reserves
// room and on one that cannot.
TEST(AppendFile, WritersOfTheProgramTakeBackOnlyWhatNobodyBuiltOn) {
  constexpr int kWriters = 20;
  constexpr std::size_t kRecords = 30;
  FuseMount fuse;
  test::ScratchDir scratch;
  const struct {
    const char* name;
    std::string path;
    AppendFile::Room room;
    bool onFuse;
  } cases[] = {
      {"a medium that reserves room", scratch.Path("reserved"), AppendFile::Room::Reserved, false},
      {"a medium that reserves none", scratch.Path("unreserved"), AppendFile::Room::Unreserved,
       false},
      {"a FUSE file system", fuse.Path("fuse"), AppendFile::Room::Reserved, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.onFuse && !fuse.mounted()) {
      std::cout << "[  SKIPPED ] " << c.name << ": bindfs could not mount a FUSE file system"
                << std::endl;
      continue;
    }
    const std::string all = FillAtOnce(c.path, c.room, kWriters, kRecords);
    ASSERT_EQ(all.size(), kRecords * kRecord) << all;
    for (std::size_t at = 0; at < all.size(); at += kRecord) {
      const std::string line = all.substr(at, kRecord);
      ASSERT_EQ(line, RecordOf(line[0] - 'a')) << "the line at byte " << at;
    }
  }
}

// An AppendFile that looks, at each step of a line, whether another opening of the file could
// take the writers' lock.
class Watched final : public StoredFile {
 public:
  Watched(std::unique_ptr<AppendFile> file, int other) : file_(std::move(file)), other_(other) {}
  std::vector<std::string> free;  // the steps at which the lock was free

  void LockEnd() override { file_->LockEnd(); }
  void UnlockEnd() override { file_->UnlockEnd(); }
  bool FindEnd(std::size_t bytes, End& end, std::string& error) override {
    Look("FindEnd");
    return file_->FindEnd(bytes, end, error);
  }
  bool Reserve(const End& end, std::size_t bytes, std::string& error) override {
    Look("Reserve");
    return file_->Reserve(end, bytes, error);
  }
  long long Write(std::string_view bytes, std::string& error) override {
    Look("Write");
    // As if the medium took only part of the line.
    return file_->Write(bytes.substr(0, bytes.size() / 2), error);
  }
  std::string ShortWriteReason(std::int64_t size) override { return file_->ShortWriteReason(size); }
  bool TakeBack(const End& end, long long written) override {
    Look("TakeBack");
    return file_->TakeBack(end, written);
  }
  bool Close(std::string& error) override { return file_->Close(error); }
  void Abandon() override { file_->Abandon(); }

 private:
  void Look(const char* step) {
    if (::flock(other_, LOCK_EX | LOCK_NB) == 0) {
      free.emplace_back(step);
      ::flock(other_, LOCK_UN);
    }
  }
  std::unique_ptr<AppendFile> file_;
  int other_;
};

// From finding the end to taking back a short write, the file is held against the program's
// other writers, so that none sees a part that is taken back.
TEST(AppendFile, AWriterHoldsTheFileFromItsEndToTheTakeBack) {
  test::ScratchDir scratch;
  const std::string path = scratch.Path("DRELS.txt");
  std::string error;
  auto opened = AppendFile::Open(path, error, AppendFile::Room::Unreserved);
  ASSERT_TRUE(opened) << error;
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  {
    Watched file(std::move(opened), other);
    EXPECT_FALSE(AppendLine(file, "open line", error));
    EXPECT_EQ(file.free, std::vector<std::string>{});
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "free after the line";
  }
  ::close(other);
  EXPECT_EQ(test::ReadFile(path), "");
}

}  // namespace
}  // namespace drels
