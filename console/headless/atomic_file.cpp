/*
 * Gathers output in a temporary file and puts it in the target's place at the commit, so that a
 * capture broken off leaves the old file as it was. Open follows links and picks the way: straight
 * into a descriptor, device or FIFO, a rename over the target, or a copy into it. Write fills fd_
 * whichever way was picked, and Commit finishes accordingly; without it the destructor discards
 * the temporary. SignalCleanup's thread removes the remembered names when a signal ends the
 * process, and its lock keeps it out of steps that add or take away a name.
 */
#include "console/headless/atomic_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

namespace drels {
namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kMostLinks = 40;  // as the kernel follows, before ELOOP

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// The signals of a capture held back while a step must be done whole (a name given and taken
// back, a file copied in place); pending ones arrive when it is done.
class HeldSignals {
 public:
  // Blocks the signals for the calling thread and keeps its earlier mask, so one that was blocked
  // before stays blocked afterwards.
  HeldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCaughtSignals) sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_{};
};

bool WriteAll(int fd, const void* data, std::size_t size, int& error) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    // An interrupted write is repeated, and a partial one goes on with the rest: 4096 of 10000
    // bytes taken leaves 5904. A write of nothing counts as EIO, or the loop could turn forever.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written == 0 ? EIO : errno;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// "dir/name" split at its last slash: ("dir", "name"), (".", "name") or ("/", "name").
void Split(const std::string& path, std::string& directory, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    directory = ".";
    name = path;
  } else {
    directory = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

std::string Join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// The descriptor N of this process that "/proc/<pid>/fd/N" names, or -1.
int OwnDescriptor(const std::string& directory, const std::string& name) {
  if (directory != "/proc/" + std::to_string(::getpid()) + "/fd" && directory != "/proc/self/fd") {
    return -1;
  }
  // Nine digits at most fit an int, so atoi cannot overflow.
  if (name.empty() || name.size() > 9 ||
      name.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  return std::atoi(name.c_str());
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::string suffix;
  // sizeof counts the closing NUL as well; one less leaves the 62 letters and digits.
  for (int i = 0; i < 8; ++i) suffix += kLetters[device() % (sizeof kLetters - 1)];
  return suffix;
}

mode_t NewFileMode() {
  // umask tells its value only by being set, so it is set to 0 and put back at once. A mask of 022
  // gives mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

SignalCleanup::SignalCleanup() {
  sigemptyset(&signals_);
  for (int signal : kCaughtSignals) {
    struct sigaction current {};
    // A signal that is ignored, as SIGHUP is under nohup, stays ignored and is not watched.
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&signals_, signal);
  }
  // Blocked before the thread starts, so that the thread inherits the mask: a signal that is not
  // blocked would take its usual effect instead of waiting to be read from signalFd_.
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  signalFd_ = ::signalfd(-1, &signals_, SFD_CLOEXEC);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
  if (signalFd_ >= 0 && wakeFd_ >= 0) {
    watcher_ = std::thread([this] { Watch(); });
  } else {
    // Without the means to wait, the signals act as they did.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
}

SignalCleanup::~SignalCleanup() {
  // The watcher is woken and joined before the descriptors it polls are closed. The mask comes
  // back after that, and a signal still pending then acts in its ordinary way.
  if (watcher_.joinable()) {
    const std::uint64_t one = 1;
    while (::write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    watcher_.join();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  if (signalFd_ >= 0) ::close(signalFd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

// Neither this nor Forget takes a lock: the callers take Hold() first, because Watch goes through
// paths_ on its own thread.
void SignalCleanup::Remember(const std::string& path) {
  paths_.push_back(path);
}

void SignalCleanup::Forget(const std::string& path) {
  const auto it = std::find(paths_.begin(), paths_.end(), path);
  if (it != paths_.end()) paths_.erase(it);
}

void SignalCleanup::Watch() {
  pollfd fds[2] = {{signalFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  while (true) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the signal: when both are ready, the signal is left unread for the mask
    // that the destructor restores.
    if (fds[1].revents != 0) return;  // the guard goes
    signalfd_siginfo info{};
    if (::read(signalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    const int signal = static_cast<int>(info.ssi_signo);
    {
      // The lock is kept until the process ends, so no step that needs it can add a name once the
      // list has been gone through.
      std::lock_guard<std::mutex> lock(mutex_);  // a step begun is finished first
      for (const std::string& path : paths_) ::unlink(path.c_str());
      paths_.clear();
      // The signal again, now to end the process as it would have.
      std::signal(signal, SIG_DFL);
      // This thread inherited the blocked mask, so the signal must be unblocked here for raise to
      // act at once. Should raise return all the same, _exit gives the status a shell would show,
      // 130 for SIGINT.
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
      ::raise(signal);
      ::_exit(128 + signal);
    }
  }
}

// Without a commit this is where the output is discarded: an unnamed temporary vanishes with its
// last descriptor, a named one has to be unlinked.
AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (targetFd_ >= 0) ::close(targetFd_);
  if (directoryFd_ >= 0) ::close(directoryFd_);
  DropNamed();
}

// Takes the lock itself, so a caller must not be holding it: a std::mutex cannot be locked twice
// by one thread.
void AtomicFile::DropNamed() {
  if (named_.empty()) return;
  std::unique_lock<std::mutex> hold;
  if (cleanup_ != nullptr) hold = cleanup_->Hold();
  ::unlink(named_.c_str());
  if (cleanup_ != nullptr) cleanup_->Forget(named_);
  named_.clear();
}

// Reads errno, which must still be that of the failed call; callers that find a failure by
// themselves set it first.
std::string AtomicFile::Reason(const std::string& what) const {
  return "cannot " + what + " " + path_ + ": " + ErrnoText(errno);
}

bool AtomicFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  // Follow the links one by one: the last target may not exist yet (a link to a file to make),
  // and a descriptor of this process (/dev/stdout) must be known for what it is.
  std::string current = path;
  struct stat target {};
  bool exists = false;
  for (int links = 0;; ++links) {
    // Ends a ring of links, which would otherwise be followed forever: 40 links are followed, one
    // more is an error.
    if (links > kMostLinks) {
      errno = ELOOP;
      error = Reason("write");
      return false;
    }
    std::string directory, name;
    Split(current, directory, name);
    // "out/" splits into "out" and an empty name, so it is reported as a directory.
    if (name.empty() || name == "." || name == "..") {
      errno = EISDIR;
      error = Reason("write");
      return false;
    }
    char real[PATH_MAX];
    // Only the directory is resolved, since realpath fails on a path whose last name does not
    // exist yet.
    if (::realpath(directory.c_str(), real) == nullptr) {
      error = Reason("write");
      return false;
    }
    directory_ = real;
    name_ = name;
    if (const int own = OwnDescriptor(directory_, name_); own >= 0) {
      // The duplicate can be closed without closing the original, and it shares its file offset,
      // so the bytes go on from where that descriptor stands.
      fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
      struct stat st {};
      if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        error = Reason("write");
        return false;
      }
      if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        error = Reason("write");
        return false;
      }
      kind_ = Kind::Direct;
      return true;
    }
    const std::string full = Join(directory_, name_);
    if (::lstat(full.c_str(), &target) != 0) {
      if (errno != ENOENT) {
        error = Reason("write");
        return false;
      }
      break;  // a new file
    }
    if (!S_ISLNK(target.st_mode)) {
      exists = true;
      break;
    }
    std::vector<char> link(static_cast<std::size_t>(PATH_MAX) + 1);
    const ssize_t length = ::readlink(full.c_str(), link.data(), link.size() - 1);
    if (length < 0) {
      error = Reason("write");
      return false;
    }
    const std::string to(link.data(), static_cast<std::size_t>(length));
    // A relative link starts from the directory that holds it: /a/l pointing to ../b/f gives
    // /a/../b/f, and the next round resolves that directory to /b.
    current = !to.empty() && to[0] == '/' ? to : Join(directory_, to);
  }

  const std::string full = Join(directory_, name_);
  if (exists && S_ISDIR(target.st_mode)) {
    errno = EISDIR;
    error = Reason("write");
    return false;
  }
  if (exists && S_ISSOCK(target.st_mode)) {
    error = "cannot write " + path_ + ": a socket, not a file";
    return false;
  }
  if (exists && !S_ISREG(target.st_mode)) {
    // A device or a FIFO: written as the bytes come (a FIFO waits here for its reader).
    fd_ = ::open(full.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
      error = Reason("write");
      return false;
    }
    kind_ = Kind::Direct;
    return true;
  }
  // Two hard links to one file give the same identity; a file yet to be made has only its resolved
  // path.
  identity_ = exists ? std::to_string(target.st_dev) + ":" + std::to_string(target.st_ino) : full;
  // The commit names the target through this descriptor, and so reaches the same directory even
  // when that has been renamed meanwhile.
  directoryFd_ = ::open(directory_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd_ < 0) {
    error = Reason("write");
    return false;
  }
  const bool inDirectory = ::faccessat(directoryFd_, ".", W_OK, AT_EACCESS) == 0;
  // A rename gives the name a new inode, and a second hard link would stay behind with the old
  // content. So a file with two links is written in place even when its directory is writable.
  if (!exists || (target.st_nlink <= 1 && inDirectory)) {
    if (!inDirectory) {
      error = Reason("create");
      return false;
    }
    if (!OpenTemporary(directory_, error)) return false;
    kind_ = Kind::Replaced;
    return true;
  }
  // Other names share the file, or its directory takes no new name: its content is written
  // over, once it is complete, from a copy kept beside it or among the temporary files.
  targetFd_ = ::openat(directoryFd_, name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (targetFd_ < 0) {
    error = Reason("write");
    return false;
  }
  std::string error2;
  // A failure beside the target is not reported, because the directory for temporary files is
  // tried next; the message comes from that second try.
  if (!(inDirectory && OpenTemporary(directory_, error2))) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string elsewhere = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    if (!OpenTemporary(elsewhere, error)) return false;
  }
  kind_ = Kind::InPlace;
  return true;
}

bool AtomicFile::OpenTemporary(const std::string& directory, std::string& error) {
  if (temporary_ == Temporary::Unnamed) {
    // Mode 0666 less the umask is already that of an ordinary new file. A named temporary starts
    // at 0600 and gets its mode in CommitReplacement.
    fd_ = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    // These three errors can mean that the kernel or the file system has no O_TMPFILE, and a named
    // file is tried instead. Others, such as a full disk, end the attempt.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = Reason("create a file beside");
      return false;
    }
  }
  // No unnamed files here: a named one, remembered for removal from the moment it exists.
  std::unique_lock<std::mutex> hold;
  if (cleanup_ != nullptr) hold = cleanup_->Hold();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = Join(directory, "." + name_ + "." + RandomSuffix());
    // O_EXCL refuses a name that exists, even as a link, so no other file is opened by accident; a
    // clash draws a new suffix.
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) {
      named_ = name;
      if (cleanup_ != nullptr) cleanup_->Remember(named_);
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = Reason("create a file beside");
  return false;
}

bool AtomicFile::Write(const void* data, std::size_t size, std::string& error) {
  if (fd_ < 0) {
    errno = EBADF;
    error = Reason("write");
    return false;
  }
  int failure = 0;
  if (!WriteAll(fd_, data, size, failure)) {
    errno = failure;
    error = Reason("write");
    return false;
  }
  // Counts complete writes; CommitInPlace copies exactly this many bytes.
  size_ += size;
  return true;
}

bool AtomicFile::Commit(std::string& error) {
  if (fd_ < 0) {
    errno = EBADF;
    error = Reason("write");
    return false;
  }
  switch (kind_) {
    case Kind::Direct: {
      const int fd = fd_;
      // Cleared before the close, so that the destructor does not close the number again. Linux
      // has released the descriptor even when close reports EINTR.
      fd_ = -1;
      if (::close(fd) != 0 && errno != EINTR) {
        error = Reason("write");
        return false;
      }
      return true;
    }
    case Kind::Replaced:
      return CommitReplacement(error);
    case Kind::InPlace:
      return CommitInPlace(error);
    case Kind::None:
      break;
  }
  errno = EBADF;
  error = Reason("write");
  return false;
}

bool AtomicFile::CommitReplacement(std::string& error) {
  // The content must be on disk before the rename, or a crash could leave the name on a file
  // without its data.
  if (::fsync(fd_) != 0) {
    error = Reason("write");
    return false;
  }
  // The file replaced gives its mode and owner (as far as this user may give them); a new file
  // has the mode of any file made here. Set-user and set-group bits are not carried over: a
  // capture is not a program.
  struct stat old {};
  if (::fstatat(directoryFd_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(old.st_mode)) {
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
      // An owner of -1 stays as it is: a user who may not give the file away may still hand it to
      // a group of their own.
      [[maybe_unused]] const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    }
    ::fchmod(fd_, old.st_mode & 01777);
  } else if (!named_.empty()) {
    ::fchmod(fd_, NewFileMode());
  }

  // Declared before the lock and so destroyed after it: a signal held back arrives when the lock
  // is free again.
  HeldSignals held;
  std::unique_lock<std::mutex> hold;
  if (cleanup_ != nullptr) hold = cleanup_->Hold();
  std::string temporary = named_;
  if (temporary.empty()) {
    // The unnamed file gets a name beside the target, which the rename then takes away.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
      const std::string name = "." + name_ + "." + RandomSuffix();
      // linkat does not replace an existing name, hence the detour through a random one.
      // AT_SYMLINK_FOLLOW makes it link the open file and not the /proc entry.
      if (::linkat(AT_FDCWD, self.c_str(), directoryFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary = Join(directory_, name);
        if (cleanup_ != nullptr) cleanup_->Remember(temporary);
      } else if (errno != EEXIST) {
        error = Reason("replace");
        return false;
      }
    }
    if (temporary.empty()) {
      error = Reason("replace");
      return false;
    }
  }
  std::string name;
  std::string directory;
  Split(temporary, directory, name);
  // The rename swaps the files in one step, so the name leads to the old content or the new. Its
  // errno is saved because the unlink and the close may change it.
  const bool renamed = ::renameat(directoryFd_, name.c_str(), directoryFd_, name_.c_str()) == 0;
  const int renameError = errno;
  if (!renamed) ::unlinkat(directoryFd_, name.c_str(), 0);
  if (cleanup_ != nullptr) cleanup_->Forget(temporary);
  named_.clear();
  const int fd = fd_;
  fd_ = -1;
  const bool closed = ::close(fd) == 0 || errno == EINTR;
  if (!renamed) {
    errno = renameError;
    error = Reason("replace");
    return false;
  }
  if (!closed) {
    error = Reason("write");
    return false;
  }
  return true;
}

bool AtomicFile::CommitInPlace(std::string& error) {
  if (::fsync(fd_) != 0) {
    error = Reason("write");
    return false;
  }
  HeldSignals held;  // copied whole, or not begun
  std::unique_lock<std::mutex> hold;
  if (cleanup_ != nullptr) hold = cleanup_->Hold();
  const auto size = static_cast<off_t>(size_);
  // Reserves the space first, so that a full disk shows while the old content is still whole. File
  // systems that cannot reserve go on without.
  if (size > 0 && ::fallocate(targetFd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    error = Reason("write");  // nothing of the file changed
    return false;
  }
  std::vector<char> buffer(1 << 16);
  off_t at = 0;
  int failure = 0;
  bool ok = true;
  bool changed = false;
  while (ok && at < size) {
    // pread takes its own offset, as fd_ stands at the end after writing. With this buffer 150000
    // bytes go in pieces of up to 65536, 65536 and 18928.
    const ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failure = got == 0 ? EIO : errno;
      ok = false;
      break;
    }
    std::size_t done = 0;
    while (ok && done < static_cast<std::size_t>(got)) {
      const ssize_t put =
          ::pwrite(targetFd_, buffer.data() + done, static_cast<std::size_t>(got) - done,
                   at + static_cast<off_t>(done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        failure = put == 0 ? EIO : errno;
        ok = false;
        break;
      }
      done += static_cast<std::size_t>(put);
      changed = true;
    }
    at += static_cast<off_t>(done);
  }
  // Cuts off what a longer old file still has beyond the new end, and it comes last so that the
  // tail goes after the copy is complete.
  if (ok && ::ftruncate(targetFd_, size) != 0) {
    failure = errno;
    ok = false;
    changed = true;
  }
  if (ok && ::fsync(targetFd_) != 0) {
    failure = errno;
    ok = false;
  }
  if (!ok) {
    errno = failure;
    error = Reason("write") + (changed ? " (the file was left incomplete)" : "");
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  ::close(fd);
  // Released here because DropNamed takes the same lock.
  hold = {};
  DropNamed();
  const int target = targetFd_;
  targetFd_ = -1;
  if (::close(target) != 0 && errno != EINTR) {
    error = Reason("write");
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  AtomicFile file;
  // The chain stops at the first step that fails and keeps its message; the destructor then
  // discards the temporary file.
  return file.Open(path, error) && file.Write(bytes.data(), bytes.size(), error) &&
         file.Commit(error);
}

}  // namespace drels
