#pragma once

#include <cstddef>
#include <string>

namespace drels {

// A file written in full or not at all: the bytes go to a temporary file in the target's
// directory, which replaces the target only on Commit. Dropped without Commit, the temporary
// file is removed and the target is untouched. Errors name the file and the reason.
class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  bool Open(const std::string& path, std::string& error);
  bool Write(const void* data, std::size_t size, std::string& error);
  bool Commit(std::string& error);

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

// Writes `bytes` to `path` through an AtomicFile.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace drels
