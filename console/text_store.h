#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace drels {

// A text file opened for appending, on the medium that keeps it (a file of the current
// directory, the browser's storage). Only the medium's own operations; the rule for the lines
// that go into it (AppendLine) is written once, above every medium. On failure the operations
// return false (or -1) with the reason in `error`.
class StoredFile {
 public:
  // The file's end as found just before a line goes to it.
  struct End {
    std::int64_t size = 0;
    bool lineOpen = false;     // its last line has no line end
    bool canTakeBack = false;  // a short write can be cut back to `size`
  };

  virtual ~StoredFile() = default;

  // Keeps this program's other writers of the file (in this process or another, which take
  // the same lock) from its end, from finding it to the end of a line's write or take-back:
  // none of them can have built on bytes taken back. Programs that ignore the lock are met by
  // the rule of TakeBack. A medium with one writer at a time, or a file system without locks,
  // holds none.
  virtual void LockEnd() {}
  virtual void UnlockEnd() {}

  // Where the file ends now, with room taken for `bytes` more where the medium can reserve it.
  // False when there is no room.
  virtual bool FindEnd(std::size_t bytes, End& end, std::string& error) = 0;
  // Room for `bytes` from `end` on, now that the line grows by a line end in front.
  virtual bool Reserve(const End& end, std::size_t bytes, std::string& error) = 0;
  // Adds `bytes` at the file's end in one step, so that two programs appending at once never
  // mix them: how many were written, or -1.
  virtual long long Write(std::string_view bytes, std::string& error) = 0;
  // Why a write that would have made the file `size` bytes long fell short, as " (reason)",
  // or "" when that cannot be told.
  virtual std::string ShortWriteReason(std::int64_t size) = 0;
  // Cuts the file back to `end` when the `written` bytes past it are still its end, that is
  // when nobody appended since. True when the file is as it was.
  virtual bool TakeBack(const End& end, long long written) = 0;
  virtual bool Close(std::string& error) = 0;
  // Closes after a failure, reporting nothing; a file that this opening made is removed again
  // while it is still empty.
  virtual void Abandon() = 0;
};

// Where a program's text files are kept.
class TextStore {
 public:
  virtual ~TextStore() = default;
  // Opens `name` for appending, creating it when absent: nullptr when that cannot be done.
  virtual std::unique_ptr<StoredFile> OpenForAppending(const std::string& name,
                                                       std::string& error) = 0;
  // `name` as messages give it, so that they say where the file is.
  virtual std::string WhereIs(const std::string& name) = 0;
  // Moves the store to the place the platform keeps a user's own files (Windows' Documents
  // folder) when the current directory itself cannot be written: true once it has; false
  // where the directory can be written (the trouble is the file's), or the platform has no
  // such place or it cannot be found (the reason in `error`).
  virtual bool MoveToUsersFolder(std::string& /*error*/) { return false; }
};

// Appends `line` (its line end included) to `file`, whole or not at all, on a line of its own:
// when the file's last line has no line end, the same write starts with CR LF. When the write
// falls short, the part that was written is taken back, unless another program appended since.
// The file's end is locked meanwhile (LockEnd).
bool AppendLine(StoredFile& file, std::string_view line, std::string& error);

}  // namespace drels
