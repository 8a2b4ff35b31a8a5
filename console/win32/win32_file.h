#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "console/text_store.h"

namespace drels {

// A file opened for appending lines to it with FILE_APPEND_DATA: Windows puts every write at the
// file's end as one, so two programs appending at once never mix their lines.
class WindowsAppendFile final : public StoredFile {
 public:
  // Opens `name` (UTF-8) for appending, creating it if absent. A pipe or a directory is
  // refused; a character device (NUL) is taken as it is.
  static std::unique_ptr<WindowsAppendFile> Open(const std::string& name, std::string& error);
  ~WindowsAppendFile() override { Abandon(); }
  WindowsAppendFile(const WindowsAppendFile&) = delete;
  WindowsAppendFile& operator=(const WindowsAppendFile&) = delete;

  // A lock on one byte far past any file's end (LockFileEx), which waits for the program's
  // other writers and, being past the end, keeps no other program from the file's bytes.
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
  WindowsAppendFile(HANDLE file, bool created, bool disk)
      : file_(file), created_(created), disk_(disk) {}

  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool created_ = false;  // absent before Open, made by it
  bool disk_ = false;     // a file on a disk, not a device
  bool locked_ = false;
};

// The files of the current directory.
// The files of the current directory, or, once moved there, of the user's Documents folder.
class WindowsDirectoryStore final : public TextStore {
 public:
  std::unique_ptr<StoredFile> OpenForAppending(const std::string& name,
                                               std::string& error) override;
  // The full path.
  std::string WhereIs(const std::string& name) override;
  // To the Documents folder, for a program started in a folder it may not write (inside
  // Program Files, say).
  bool MoveToUsersFolder(std::string& error) override;

 private:
  std::string PathOf(const std::string& name) const;

  std::string folder_;  // UTF-8; empty: the current directory
};

}  // namespace drels
