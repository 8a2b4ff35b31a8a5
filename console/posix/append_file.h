#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/text_store.h"

namespace drels {

// A POSIX file opened for appending lines to it, each line on disk whole or not at all.
class AppendFile final : public StoredFile {
 public:
  // Whether room is reserved before a write where the file system can (fallocate), or never,
  // as on a file system that cannot (FUSE, some network file systems).
  enum class Room { Reserved, Unreserved };

  // Opens `name` for appending, creating it (mode 0644) if absent. Never waits: a FIFO, a
  // socket or anything else that is neither a regular file nor a character device (such as
  // /dev/null) is refused.
  static std::unique_ptr<AppendFile> Open(const std::string& name, std::string& error,
                                          Room room = Room::Reserved);
  ~AppendFile() override { Abandon(); }
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // An advisory lock on the whole file (flock), which waits for the program's other writers.
  void LockEnd() override;
  void UnlockEnd() override;
  bool FindEnd(std::size_t bytes, End& end, std::string& error) override;
  bool Reserve(const End& end, std::size_t bytes, std::string& error) override;
  long long Write(std::string_view bytes, std::string& error) override;
  std::string ShortWriteReason(std::int64_t size) override;
  bool TakeBack(const End& end, long long written) override;
  bool Close(std::string& error) override;
  void Abandon() override;

 private:
  AppendFile(int fd, bool created, std::string name, Room room)
      : fd_(fd), created_(created), name_(std::move(name)), room_(room) {}

  int fd_ = -1;
  bool created_ = false;  // absent before Open, made by it
  bool locked_ = false;
  std::string name_;
  Room room_;
};

// The files of the current directory.
class DirectoryStore final : public TextStore {
 public:
  std::unique_ptr<StoredFile> OpenForAppending(const std::string& name,
                                               std::string& error) override;
  // An absolute path. When the current directory has been removed: `name` and the directory
  // it was, said in words.
  std::string WhereIs(const std::string& name) override;
};

}  // namespace drels
