#include "console/posix/append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace drels {
namespace {

// Never waits for a reader (a FIFO) and never becomes the controlling terminal (a terminal).
constexpr int kAppendFlags = O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int OpenOnce(const std::string& name, int flags) {
  int fd = -1;
  do {
    fd = ::open(name.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// For reading as well when the file allows it, so that its last byte can be seen; only for
// writing when it does not.
int OpenForWriting(const std::string& name, int flags) {
  const int fd = OpenOnce(name, O_RDWR | kAppendFlags | flags);
  if (fd >= 0 || errno != EACCES) return fd;
  return OpenOnce(name, O_WRONLY | kAppendFlags | flags);
}

// What a file that is no regular file is, in words.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a directory";
  return "no regular file";
}

bool Appendable(mode_t mode) {
  return S_ISREG(mode) || S_ISCHR(mode);
}

std::string Refusal(mode_t mode) {
  return std::string(KindOf(mode)) + ", not a regular file";
}

// Whether the file's last byte is a line end; a file that cannot be read counts as ending in one.
bool EndsInLineEnd(int fd, off_t size) {
  char last = '\n';
  ssize_t got = -1;
  do {
    got = ::pread(fd, &last, 1, size - 1);
  } while (got < 0 && errno == EINTR);
  return got != 1 || last == '\n';
}

// Takes the room for `bytes` more bytes on the medium before anything is written, so that on a
// full medium the write fails whole instead of falling short. False with the reason only when
// the medium (or the quota) has no room; a file system that cannot reserve is left to the write.
bool ReserveRoom(int fd, AppendFile::Room room, off_t size, std::size_t bytes, std::string& error) {
#if defined(__linux__)
  if (room == AppendFile::Room::Unreserved) return true;
  int result = -1;
  do {
    result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, size, static_cast<off_t>(bytes));
  } while (result != 0 && errno == EINTR);
  if (result != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
    error = std::strerror(errno);
    return false;
  }
#else
  (void)fd;
  (void)room;
  (void)size;
  (void)bytes;
  (void)error;
#endif
  return true;
}

// Why a write that would have ended the file at `end` fell short, as far as can be told
// afterwards: the limit of a file's size, or a full medium.
std::string WhyShort(int fd, off_t end) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(end) > limit.rlim_cur) {
    return " (" + std::string(std::strerror(EFBIG)) + ": files may not grow beyond " +
           std::to_string(limit.rlim_cur) + " bytes)";
  }
  struct statvfs medium {};
  if (::fstatvfs(fd, &medium) == 0 && medium.f_bavail == 0) {
    return " (" + std::string(std::strerror(ENOSPC)) + ")";
  }
  return "";
}

// How many times to look again for a size that is an end of the writes so far.
constexpr int kLooks = 4;

// The file as it is at the end of a write, when no other writer is in the middle of one: a
// write fills the file a page at a time and its size grows with each, so a last byte read at
// any size could be the middle of another program's line. A reservation waits for the file's
// lock, which a write holds to its end: a size that a reservation left as it was is such an
// end (`settled`); a file that other programs keep extending is not. Reserves the room for
// `bytes` on the way. False, with the reason, when there is no room.
bool Settle(int fd, AppendFile::Room room, std::size_t bytes, struct stat& file, bool& settled,
            std::string& error) {
  settled = false;
  for (int look = 0; look < kLooks; ++look) {
    if (::fstat(fd, &file) != 0) {
      error = std::strerror(errno);
      return false;
    }
    if (!S_ISREG(file.st_mode)) return true;
    if (!ReserveRoom(fd, room, file.st_size, bytes, error)) return false;
    struct stat after {};
    if (::fstat(fd, &after) == 0 && after.st_size == file.st_size) {
      settled = true;
      return true;
    }
  }
  return true;
}

// Cuts the file back to `size` when the `written` bytes past it are still its end, that is when
// nobody appended since. True when the file is as it was.
bool CutBack(int fd, off_t size, ssize_t written) {
  struct stat now {};
  if (::fstat(fd, &now) != 0 || now.st_size != size + written) return false;
  int result = -1;
  do {
    result = ::ftruncate(fd, size);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

std::unique_ptr<AppendFile> AppendFile::Open(const std::string& name, std::string& error,
                                             Room room) {
  bool created = false;
  int fd = OpenForWriting(name, 0);
  if (fd < 0 && errno == ENOENT) {
    fd = OpenForWriting(name, O_CREAT | O_EXCL);
    created = fd >= 0;
    // Made by another program meanwhile, or a symbolic link to a file yet to be made.
    if (fd < 0 && errno == EEXIST) fd = OpenForWriting(name, O_CREAT);
  }
  if (fd < 0) {
    const int reason = errno;
    struct stat named {};
    // A FIFO without a reader, or a socket.
    if (reason == ENXIO && ::stat(name.c_str(), &named) == 0 && !Appendable(named.st_mode)) {
      error = Refusal(named.st_mode);
    } else {
      error = std::strerror(reason);
    }
    return nullptr;
  }
  struct stat opened {};
  const bool known = ::fstat(fd, &opened) == 0;
  if (!known || !Appendable(opened.st_mode)) {
    error = known ? Refusal(opened.st_mode) : std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<AppendFile>(new AppendFile(fd, created, name, room));
}

void AppendFile::LockEnd() {
  if (fd_ < 0 || locked_) return;
  int result = -1;
  do {
    result = ::flock(fd_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  // Without locks (ENOLCK, a device) the file is written as by a program that ignores them.
  locked_ = result == 0;
}

void AppendFile::UnlockEnd() {
  if (!locked_) return;
  locked_ = false;
  ::flock(fd_, LOCK_UN);
}

bool AppendFile::FindEnd(std::size_t bytes, End& end, std::string& error) {
  struct stat before {};
  bool settled = false;
  if (!Settle(fd_, room_, bytes, before, settled, error)) return false;
  end.size = before.st_size;
  end.canTakeBack = S_ISREG(before.st_mode);
  // Only a file whose end holds still is looked at: one that others are appending to ends in
  // their lines.
  end.lineOpen = settled && before.st_size > 0 && !EndsInLineEnd(fd_, before.st_size);
  return true;
}

bool AppendFile::Reserve(const End& end, std::size_t bytes, std::string& error) {
  return ReserveRoom(fd_, room_, static_cast<off_t>(end.size), bytes, error);
}

long long AppendFile::Write(std::string_view bytes, std::string& error) {
  ssize_t written = -1;
  do {
    written = ::write(fd_, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);  // interrupted before anything was written
  if (written < 0) error = std::strerror(errno);
  return written;
}

std::string AppendFile::ShortWriteReason(std::int64_t size) {
  return WhyShort(fd_, static_cast<off_t>(size));
}

bool AppendFile::TakeBack(const End& end, long long written) {
  return CutBack(fd_, static_cast<off_t>(end.size), static_cast<ssize_t>(written));
}

bool AppendFile::Close(std::string& error) {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  created_ = false;
  locked_ = false;  // the lock goes with the descriptor
  // No retry on EINTR: on Linux the descriptor is released whatever close() reports.
  if (::close(fd) != 0 && errno != EINTR) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

void AppendFile::Abandon() {
  if (fd_ < 0) return;
  struct stat opened {};
  struct stat named {};
  // Only the very file this opening made, still empty: not one that took its name since.
  if (created_ && ::fstat(fd_, &opened) == 0 && opened.st_size == 0 &&
      ::stat(name_.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    ::unlink(name_.c_str());
  }
  std::string ignored;
  Close(ignored);
}

std::unique_ptr<StoredFile> DirectoryStore::OpenForAppending(const std::string& name,
                                                             std::string& error) {
  return AppendFile::Open(name, error);
}

std::string DirectoryStore::WhereIs(const std::string& name) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(name, error);
  if (!error) return path.lexically_normal().string();
#if defined(__linux__)
  // The kernel still knows the directory's last path, marked " (deleted)" once it is removed.
  const std::filesystem::path cwd = std::filesystem::read_symlink("/proc/self/cwd", error);
  const std::string removed = " (deleted)";
  std::string where = cwd.string();
  if (!error && where.size() > removed.size() &&
      where.compare(where.size() - removed.size(), removed.size(), removed) == 0) {
    where.resize(where.size() - removed.size());
    return name + " in the removed directory " + where;
  }
  if (!error && !where.empty()) return (cwd / name).lexically_normal().string();
#endif
  return name + " in the current directory, whose path cannot be told";
}

}  // namespace drels
