#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace drels {

// The signals that end a process and can be caught: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU and SIGXFSZ.
const std::vector<int>& EndingSignals();

// Removes the temporary files of this process's captures should one of the EndingSignals end
// it. While one lives those signals (each unless it was ignored or handled when the process
// started, as nohup leaves SIGHUP ignored or a profiler handles SIGPROF) are held back in every
// thread but its own, which waits for them; on one it removes the files it was told of and ends the
// process by that signal, as the signal itself would have. Make it before any other thread and
// before the files it guards; one at a time.
class SignalCleanup {
 public:
  SignalCleanup();
  ~SignalCleanup();
  SignalCleanup(const SignalCleanup&) = delete;
  SignalCleanup& operator=(const SignalCleanup&) = delete;

  // Held, a signal waits: a file made and remembered under one hold is never left behind.
  std::unique_lock<std::mutex> Hold() { return std::unique_lock<std::mutex>(mutex_); }
  // With Hold's lock held: a file to remove on a signal, until it is forgotten; `name` in the
  // directory open as `directoryFd`, which stays open meanwhile.
  void Remember(int directoryFd, const std::string& name);
  void Forget(int directoryFd, const std::string& name);

 private:
  void Watch();

  std::mutex mutex_;
  std::vector<std::pair<int, std::string>> files_;
  sigset_t signals_{};
  sigset_t previous_{};
  int signalFd_ = -1;
  int wakeFd_ = -1;
  std::thread watcher_;
};

// Where a capture goes, written as one expects of a program told to write FILE, and never where
// the user's shell would refuse to write (a file whose mode or immutable flag forbids it: the
// capture is refused on Open, with the reason the shell gives):
// - A regular file with one name, of this user, or a name not yet taken, is replaced whole and
//   atomically: the bytes go to an unnamed file in the target's directory (O_TMPFILE), which
//   takes the target's name only on Commit, with the mode, owner, group and extended attributes
//   (user attributes, the access ACL) of the file it replaces; a new file gets the mode the
//   umask leaves of 0666. Where the file system has no unnamed files, a named one beside the
//   target stands in (a short name, so that any target name fits), removed when the capture is
//   dropped, and by a SignalCleanup when a signal ends the process.
// - A symbolic link is followed: its target is written, and the link stays a link.
// - A regular file with other hard links, one whose owner or group a replacement could not
//   keep (another user's file), or one in a directory this process may not write to, is
//   written in place, but only on Commit, from a complete copy kept meanwhile: a failed
//   or interrupted run leaves it as it was, and its links, inode, mode and owner stay. (Room is
//   reserved first where the file system can, so a full disk fails before a byte is changed.)
// - A device, a FIFO, or an open descriptor of this process (/dev/stdout, /dev/fd/N) is written
//   directly, in order, as the bytes come; a failed write there is an error like any other.
// Paths are followed from directory descriptors, so a directory of any depth will do.
// Errors name the file as given and the reason. Dropped without Commit, nothing of the capture
// stays but what was written directly.
class AtomicFile {
 public:
  // How a replacement is kept until Commit; Named is what stands in where the file system has
  // no unnamed files.
  enum class Temporary { Unnamed, Named };
  enum class Kind { None, Replaced, InPlace, Direct };

  // `cleanup`, when given, must outlive the file.
  explicit AtomicFile(SignalCleanup* cleanup = nullptr, Temporary temporary = Temporary::Unnamed)
      : cleanup_(cleanup), temporary_(temporary) {}
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  // Finds what `path` names and prepares to write it; false with the reason in `error` when it
  // cannot be written (a directory, a missing directory, no permission, ...).
  bool Open(const std::string& path, std::string& error);
  bool Write(const void* data, std::size_t size, std::string& error);
  // Puts the bytes written in place of the target; false with the reason in `error`.
  bool Commit(std::string& error);

  const std::string& Path() const { return path_; }
  Kind kind() const { return kind_; }
  // What two paths share when they name the same file: the device and inode of a file (a
  // FIFO, a regular file, what a descriptor of this process is open to), or the directory's
  // and the name of a file yet to be made, or the descriptor of a terminal or other device
  // this process has open; empty for a device opened by name.
  const std::string& Identity() const { return identity_; }

 private:
  bool OpenTarget(const std::string& path, std::string& error);
  bool OpenExisting(const struct stat& target, std::string& error);
  bool OpenTemporary(int directoryFd, std::string& error);
  bool CommitReplacement(std::string& error);
  bool CommitInPlace(std::string& error);
  void DropNamed();
  std::string Reason(const std::string& what) const;

  SignalCleanup* cleanup_;
  Temporary temporary_;
  Kind kind_ = Kind::None;
  std::string path_;  // as given
  std::string name_;  // the target's name in its directory
  std::string identity_;
  std::string named_;          // the named temporary file, when one stands in
  int namedDirectoryFd_ = -1;  // where it is
  int fd_ = -1;                // what the bytes go to: the temporary file, or the target itself
  int targetFd_ = -1;          // the file written in place
  int directoryFd_ = -1;       // the target's directory
  int elsewhereFd_ = -1;       // the directory of temporary files, when the copy is kept there
  std::uint64_t size_ = 0;
};

// What AtomicFile::Identity would be for `path`, without opening it for writing; false with the
// reason when the path cannot be followed.
bool IdentityOf(const std::string& path, std::string& identity, std::string& error);

// Writes `bytes` to `path` through an AtomicFile.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace drels
