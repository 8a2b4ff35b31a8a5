/*
 * Puts a line into a stored file with a single write, holding the file's end locked from finding
 * it until a short write has been cut back.
 */
#include "console/text_store.h"

namespace drels {

namespace {

class LockedEnd {
 public:
  explicit LockedEnd(StoredFile& file) : file_(file) { file_.LockEnd(); }
  ~LockedEnd() { file_.UnlockEnd(); }
  LockedEnd(const LockedEnd&) = delete;
  LockedEnd& operator=(const LockedEnd&) = delete;

 private:
  StoredFile& file_;
};

}  // namespace

bool AppendLine(StoredFile& file, std::string_view line, std::string& error) {
  // Declared first, so that every return below unlocks only after the write or take-back is over.
  const LockedEnd locked(file);
  StoredFile::End end;
  if (!file.FindEnd(line.size(), end, error)) return false;
  std::string bytes;
  if (end.size > 0 && end.lineOpen) {
    bytes = "\r\n";
    // FindEnd was asked for the line alone: a 10-byte line now needs 12, so the room is settled
    // before any byte is written.
    if (!file.Reserve(end, bytes.size() + line.size(), error)) return false;
  }
  bytes += line;

  const long long written = file.Write(bytes, error);
  if (written < 0) return false;
  const auto wanted = static_cast<long long>(bytes.size());
  if (written == wanted) return true;
  error = "only " + std::to_string(written) + " of " + std::to_string(wanted) +
          " bytes could be written" + file.ShortWriteReason(end.size + wanted);
  if (end.canTakeBack && written > 0) {
    error += file.TakeBack(end, written)
                 ? ", and were taken back"
                 : ", and stay in the file: another program appended to it meanwhile";
  }
  return false;
}

}  // namespace drels
