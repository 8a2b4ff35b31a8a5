#include "console/headless/atomic_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

#include "console/printable.h"

namespace drels {
namespace {

constexpr int kMostLinks = 40;  // as the kernel follows, before ELOOP

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// The signals of a capture held back while a step must be done whole (a name given and taken
// back, a file copied in place); pending ones arrive when it is done.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : EndingSignals()) sigaddset(&set, signal);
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

std::string IdentityText(const struct stat& st) {
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// Whether `directoryFd` is the directory of this process's descriptors (/proc/self/fd).
bool IsOwnDescriptors(int directoryFd) {
  struct stat directory {};
  struct stat own {};
  return ::fstat(directoryFd, &directory) == 0 && ::stat("/proc/self/fd", &own) == 0 &&
         directory.st_dev == own.st_dev && directory.st_ino == own.st_ino;
}

int DescriptorNumber(const std::string& name) {
  if (name.empty() || name.size() > 9 ||
      name.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  return std::atoi(name.c_str());
}

// What a path names once its links are followed one by one: the last target may not exist yet
// (a link to a file to make), and a descriptor of this process (/dev/stdout) must be known for
// what it is. Each directory is reached from the one before by its descriptor, never by a
// path of its own, so depth does not matter.
struct Target {
  Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target() {
    if (directoryFd >= 0) ::close(directoryFd);
  }
  int Release() { return std::exchange(directoryFd, -1); }

  int directoryFd = -1;
  std::string name;
  bool exists = false;
  struct stat st {};
  int ownDescriptor = -1;  // the descriptor of this process named, or -1
};

// False with errno set when the path cannot be followed.
bool Follow(const std::string& path, Target& target) {
  std::string current = path;
  for (int links = 0;; ++links) {
    if (links > kMostLinks) {
      errno = ELOOP;
      return false;
    }
    std::string directory;
    Split(current, directory, target.name);
    if (target.name.empty() || target.name == "." || target.name == "..") {
      errno = EISDIR;
      return false;
    }
    // A relative link leads on from the directory that holds it.
    const int from = target.directoryFd >= 0 ? target.directoryFd : AT_FDCWD;
    const int next = ::openat(from, directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (next < 0) return false;
    if (target.directoryFd >= 0) ::close(target.directoryFd);
    target.directoryFd = next;
    if (IsOwnDescriptors(next)) {
      target.ownDescriptor = DescriptorNumber(target.name);
      if (target.ownDescriptor >= 0) return true;
    }
    if (::fstatat(next, target.name.c_str(), &target.st, AT_SYMLINK_NOFOLLOW) != 0) {
      target.exists = false;
      return errno == ENOENT;
    }
    target.exists = true;
    if (!S_ISLNK(target.st.st_mode)) return true;
    std::vector<char> link(static_cast<std::size_t>(PATH_MAX) + 1);
    const ssize_t length = ::readlinkat(next, target.name.c_str(), link.data(), link.size() - 1);
    if (length < 0) return false;
    current.assign(link.data(), static_cast<std::size_t>(length));
  }
}

// The identity of a followed path (see AtomicFile::Identity); `fd` is the descriptor of this
// process it names, when it names one.
std::string IdentityOf(const Target& target, int fd) {
  struct stat st {};
  if (target.ownDescriptor >= 0) {
    if (::fstat(fd, &st) != 0) return "";
    // Two descriptors of one terminal are two ways to it, as stdout and stderr are.
    return S_ISCHR(st.st_mode) ? "fd:" + std::to_string(target.ownDescriptor) : IdentityText(st);
  }
  if (target.exists) {
    return S_ISREG(target.st.st_mode) || S_ISFIFO(target.st.st_mode) ? IdentityText(target.st) : "";
  }
  if (::fstat(target.directoryFd, &st) != 0) return "";
  return IdentityText(st) + "/" + target.name;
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

// A temporary name of fixed, short length: a target's name of any length still fits beside it.
std::string TemporaryName() {
  return ".drels-" + RandomSuffix();
}

mode_t NewFileMode() {
  // umask tells its value only by being set, so it is set to 0 and put back at once. A mask of 022
  // gives mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Whether a file made by this process could be given the owner and group of `file`.
bool KeepsOwner(const struct stat& file) {
  if (::geteuid() == 0) return true;
  if (file.st_uid != ::geteuid()) return false;
  if (file.st_gid == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
  const int got = ::getgroups(count, groups.data());
  return got >= 0 &&
         std::find(groups.begin(), groups.begin() + got, file.st_gid) != groups.begin() + got;
}

// The extended attributes a replacement carries over: the user's own and the access ACL.
bool CarriedOver(std::string_view name) {
  return name.starts_with("user.") || name == "system.posix_acl_access";
}

// Gives `fd` the extended attributes of the file `name` of `directoryFd` that CarriedOver
// names. What the file system cannot hold is left out, as a copy by cp -a leaves it.
void CopyAttributes(int directoryFd, const std::string& name, int fd) {
  const std::string from = "/proc/self/fd/" + std::to_string(directoryFd) + "/" + name;
  const ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<std::size_t>(size));
  const ssize_t got = ::llistxattr(from.c_str(), names.data(), names.size());
  if (got <= 0) return;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    const std::string attribute(names.data() + at);
    at += attribute.size() + 1;
    if (!CarriedOver(attribute)) continue;
    const ssize_t length = ::lgetxattr(from.c_str(), attribute.c_str(), nullptr, 0);
    if (length < 0) continue;
    std::vector<char> value(static_cast<std::size_t>(length));
    if (::lgetxattr(from.c_str(), attribute.c_str(), value.data(), value.size()) != length) {
      continue;
    }
    [[maybe_unused]] const int ignored =
        ::fsetxattr(fd, attribute.c_str(), value.data(), value.size(), 0);
  }
}

}  // namespace

const std::vector<int>& EndingSignals() {
  static const std::vector<int> kSignals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                                            SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
  return kSignals;
}

SignalCleanup::SignalCleanup() {
  sigemptyset(&signals_);
  for (int signal : EndingSignals()) {
    // Only a signal that would end the process: not one ignored (as nohup leaves SIGHUP) or
    // handled (as a profiler handles SIGPROF).
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL) {
      continue;
    }
    sigaddset(&signals_, signal);
  }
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

void SignalCleanup::Remember(int directoryFd, const std::string& name) {
  files_.emplace_back(directoryFd, name);
}

void SignalCleanup::Forget(int directoryFd, const std::string& name) {
  const auto it = std::find(files_.begin(), files_.end(), std::make_pair(directoryFd, name));
  if (it != files_.end()) files_.erase(it);
}

void SignalCleanup::Watch() {
  pollfd fds[2] = {{signalFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  while (true) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;  // the guard goes
    signalfd_siginfo info{};
    if (::read(signalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    const int signal = static_cast<int>(info.ssi_signo);
    {
      std::lock_guard<std::mutex> lock(mutex_);  // a step begun is finished first
      for (const auto& [directoryFd, name] : files_) ::unlinkat(directoryFd, name.c_str(), 0);
      files_.clear();
      // The signal again, now to end the process as it would have.
      std::signal(signal, SIG_DFL);
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
      ::raise(signal);
      ::_exit(128 + signal);
    }
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (targetFd_ >= 0) ::close(targetFd_);
  DropNamed();
  if (directoryFd_ >= 0) ::close(directoryFd_);
  if (elsewhereFd_ >= 0) ::close(elsewhereFd_);
}

void AtomicFile::DropNamed() {
  if (named_.empty()) return;
  std::unique_lock<std::mutex> hold;
  if (cleanup_ != nullptr) hold = cleanup_->Hold();
  ::unlinkat(namedDirectoryFd_, named_.c_str(), 0);
  if (cleanup_ != nullptr) cleanup_->Forget(namedDirectoryFd_, named_);
  named_.clear();
}

std::string AtomicFile::Reason(const std::string& what) const {
  return "cannot " + what + " " + Printable(path_) + ": " + ErrnoText(errno);
}

bool AtomicFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  Target target;
  if (!Follow(path, target)) {
    error = Reason("write");
    return false;
  }
  name_ = target.name;
  if (target.ownDescriptor < 0) identity_ = IdentityOf(target, -1);
  directoryFd_ = target.Release();
  if (target.ownDescriptor >= 0) {
    fd_ = ::fcntl(target.ownDescriptor, F_DUPFD_CLOEXEC, 0);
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
    identity_ = IdentityOf(target, fd_);
    kind_ = Kind::Direct;
    return true;
  }
  if (target.exists) return OpenExisting(target.st, error);

  if (::faccessat(directoryFd_, ".", W_OK, AT_EACCESS) != 0) {
    error = Reason("create");
    return false;
  }
  if (!OpenTemporary(directoryFd_, error)) return false;
  kind_ = Kind::Replaced;
  return true;
}

bool AtomicFile::OpenExisting(const struct stat& target, std::string& error) {
  if (S_ISDIR(target.st_mode)) {
    errno = EISDIR;
    error = Reason("write");
    return false;
  }
  if (S_ISSOCK(target.st_mode)) {
    error = "cannot write " + Printable(path_) + ": a socket, not a file";
    return false;
  }
  // Opened for writing as the shell would open it: a file whose mode or flags forbid writing
  // is refused here, with the shell's reason, before the run.
  const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
  if (!S_ISREG(target.st_mode)) {
    // A device or a FIFO: written as the bytes come (a FIFO waits here for its reader).
    fd_ = ::openat(directoryFd_, name_.c_str(), flags);
    if (fd_ < 0) {
      error = Reason("write");
      return false;
    }
    kind_ = Kind::Direct;
    return true;
  }
  targetFd_ = ::openat(directoryFd_, name_.c_str(), flags | O_NONBLOCK);
  if (targetFd_ < 0) {
    error = Reason("write");
    return false;
  }
  const bool inDirectory = ::faccessat(directoryFd_, ".", W_OK, AT_EACCESS) == 0;
  if (target.st_nlink <= 1 && inDirectory && KeepsOwner(target)) {
    ::close(std::exchange(targetFd_, -1));
    if (!OpenTemporary(directoryFd_, error)) return false;
    kind_ = Kind::Replaced;
    return true;
  }
  // Other names share the file, its owner is another, or its directory takes no new name: its
  // content is written over, once it is complete, from a copy kept beside it or among the
  // temporary files.
  std::string error2;
  if (!(inDirectory && OpenTemporary(directoryFd_, error2))) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string elsewhere = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    elsewhereFd_ = ::open(elsewhere.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (elsewhereFd_ < 0) {
      error = "cannot keep a copy of " + Printable(path_) + " in " + Printable(elsewhere) + ": " +
              ErrnoText(errno);
      return false;
    }
    if (!OpenTemporary(elsewhereFd_, error)) return false;
  }
  kind_ = Kind::InPlace;
  return true;
}

bool AtomicFile::OpenTemporary(int directoryFd, std::string& error) {
  if (temporary_ == Temporary::Unnamed) {
    fd_ = ::openat(directoryFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = Reason("create a file beside");
      return false;
    }
  }
  // No unnamed files here: a named one, remembered for removal from the moment it exists.
  std::unique_lock<std::mutex> hold;
  if (cleanup_ != nullptr) hold = cleanup_->Hold();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName();
    fd_ = ::openat(directoryFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                   0600);
    if (fd_ >= 0) {
      named_ = name;
      namedDirectoryFd_ = directoryFd;
      if (cleanup_ != nullptr) cleanup_->Remember(directoryFd, named_);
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
  if (::fsync(fd_) != 0) {
    error = Reason("write");
    return false;
  }
  // The file replaced gives its owner, group, mode and attributes: a replacement that could
  // not keep its owner is not made (such a file is written in place). A new file has the mode
  // of any file made here. Set-user and set-group bits are not carried over: a capture is not a
  // program.
  struct stat old {};
  if (::fstatat(directoryFd_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(old.st_mode)) {
    struct stat made {};
    if (::fstat(fd_, &made) != 0 || ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
                                     ::fchown(fd_, old.st_uid, old.st_gid) != 0)) {
      error = Reason("keep the owner of");
      return false;
    }
    ::fchmod(fd_, old.st_mode & 01777);
    CopyAttributes(directoryFd_, name_, fd_);  // after the mode, which an ACL refines
  } else if (!named_.empty()) {
    ::fchmod(fd_, NewFileMode());
  }

  HeldSignals held;
  std::unique_lock<std::mutex> hold;
  if (cleanup_ != nullptr) hold = cleanup_->Hold();
  std::string temporary = named_;
  if (temporary.empty()) {
    // The unnamed file gets a name beside the target, which the rename then takes away.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
      const std::string name = TemporaryName();
      if (::linkat(AT_FDCWD, self.c_str(), directoryFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary = name;
        if (cleanup_ != nullptr) cleanup_->Remember(directoryFd_, temporary);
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
  const bool renamed =
      ::renameat(directoryFd_, temporary.c_str(), directoryFd_, name_.c_str()) == 0;
  const int renameError = errno;
  if (!renamed) ::unlinkat(directoryFd_, temporary.c_str(), 0);
  if (cleanup_ != nullptr) cleanup_->Forget(directoryFd_, temporary);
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

bool IdentityOf(const std::string& path, std::string& identity, std::string& error) {
  Target target;
  if (!Follow(path, target)) {
    error = "cannot follow " + Printable(path) + ": " + ErrnoText(errno);
    return false;
  }
  int fd = -1;
  if (target.ownDescriptor >= 0) fd = target.ownDescriptor;
  identity = IdentityOf(target, fd);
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
