#pragma once

#include <string>
#include <string_view>

namespace drels {

// A text file opened for appending lines to it, each line on disk whole or not at all. On
// failure the operations return false with the reason in `error`.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile() { Abandon(); }

  // Opens `name` for appending, creating it (mode 0644) if absent. Never waits: a FIFO, a
  // socket or anything else that is neither a regular file nor a character device (such as
  // /dev/null) is refused.
  bool Open(const std::string& name, std::string& error);
  bool IsOpen() const { return fd_ >= 0; }

  // Appends `line` (its line end included) with a single write at the end of the file, so two
  // programs appending at once never mix their lines. When the file's last line has no line
  // end, the same write starts with CR LF: the line always starts a line of its own. When the
  // write falls short, the part that was written is taken back, unless another program has
  // appended since.
  bool Append(std::string_view line, std::string& error);

  bool Close(std::string& error);
  // Closes after a failure, reporting nothing; a file that this opening created is removed
  // again while it is still empty.
  void Abandon();

 private:
  int fd_ = -1;
  bool created_ = false;  // absent before Open, made by it
  std::string name_;
};

// `name` as an absolute path for messages, so they say where the file is. When the current
// directory has been removed: `name` and the directory it was, said in words.
std::string WhereIs(const std::string& name);

}  // namespace drels
