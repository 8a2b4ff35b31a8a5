// Checks the Windows statistics file (console/win32/win32_file.cpp) on the file system it runs
// on, in the current directory: lines appended whole, by two openings at once without one
// overwriting the other, a line end put in front when the last line has none, a write that falls
// short taken back (by a file that lets only part of each write through, as a full disk does),
// but not over what another program appended since, a directory refused, and a file that an
// opening made and that stayed empty removed again. Prints one line a check; ends with status 0
// when all of them passed, 1 otherwise. For the file case of tests/win32/wine_e2e.sh.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "console/text_store.h"
#include "console/win32/win32_file.h"

namespace {

using drels::StoredFile;
using drels::WindowsAppendFile;

std::string Contents(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const char* name, const std::string& text) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
}

std::unique_ptr<WindowsAppendFile> Opened(const char* name) {
  std::string error;
  std::unique_ptr<WindowsAppendFile> file = WindowsAppendFile::Open(name, error);
  if (!file) std::printf("  (cannot open %s: %s)\n", name, error.c_str());
  return file;
}

// Lets through only the first `room` bytes of each write, and nothing more, as a disk that fills
// up in the middle of a write.
class ShortFile final : public StoredFile {
 public:
  ShortFile(StoredFile& file, std::size_t room) : file_(file), room_(room) {}
  bool FindEnd(std::size_t bytes, End& end, std::string& error) override {
    return file_.FindEnd(bytes, end, error);
  }
  bool Reserve(const End& end, std::size_t bytes, std::string& error) override {
    return file_.Reserve(end, bytes, error);
  }
  long long Write(std::string_view bytes, std::string& error) override {
    const std::size_t part = bytes.size() < room_ ? bytes.size() : room_;
    room_ -= part;
    return part == 0 ? 0 : file_.Write(bytes.substr(0, part), error);
  }
  std::string ShortWriteReason(std::int64_t) override { return " (the disk is full)"; }
  bool TakeBack(const End& end, long long written) override {
    if (before_) before_();
    return file_.TakeBack(end, written);
  }
  bool Close(std::string& error) override { return file_.Close(error); }
  void Abandon() override { file_.Abandon(); }
  // Runs just before the write is taken back: another program appending in between.
  void (*before_)() = nullptr;

 private:
  StoredFile& file_;
  std::size_t room_;
};

void AppendElsewhere() {
  std::unique_ptr<WindowsAppendFile> other = Opened("short.txt");
  std::string error;
  if (other) other->Write("theirs\r\n", error), other->Close(error);
}

int failures = 0;

void Check(bool passed, const char* what, const std::string& detail = "") {
  std::printf("%s %s%s%s\n", passed ? "ok" : "FAIL", what, detail.empty() ? "" : ": ",
              detail.c_str());
  if (!passed) ++failures;
}

std::string Shown(const std::string& text) {
  std::ostringstream out;
  out << '"';
  for (const char c : text) {
    if (c == '\r') {
      out << "\\r";
    } else if (c == '\n') {
      out << "\\n";
    } else {
      out << c;
    }
  }
  out << '"';
  return out.str();
}

}  // namespace

int main() {
  std::string error;
  {
    // Two openings at once: each line lands after the other's, none over it.
    std::unique_ptr<WindowsAppendFile> first = Opened("DRELS.txt");
    std::unique_ptr<WindowsAppendFile> second = Opened("DRELS.txt");
    const bool appended = first && second && drels::AppendLine(*first, "one\r\n", error) &&
                          drels::AppendLine(*second, "two\r\n", error) &&
                          drels::AppendLine(*first, "three\r\n", error) && first->Close(error) &&
                          second->Close(error);
    const std::string got = Contents("DRELS.txt");
    Check(appended && got == "one\r\ntwo\r\nthree\r\n", "two openings append, neither overwrites",
          appended ? Shown(got) : error);
  }
  {
    Put("open.txt", "no line end");
    std::unique_ptr<WindowsAppendFile> file = Opened("open.txt");
    const bool appended = file && drels::AppendLine(*file, "line\r\n", error) && file->Close(error);
    const std::string got = Contents("open.txt");
    Check(appended && got == "no line end\r\nline\r\n", "a last line without its end gets CR LF",
          appended ? Shown(got) : error);
  }
  {
    Put("short.txt", "before\r\n");
    std::unique_ptr<WindowsAppendFile> file = Opened("short.txt");
    bool appended = true;
    if (file) {
      ShortFile full(*file, 5);
      appended = drels::AppendLine(full, "a line that does not fit\r\n", error);
      file->Close(error);
    }
    const std::string got = Contents("short.txt");
    Check(file && !appended && got == "before\r\n", "a short write is taken back",
          Shown(got) + ", " + error);
  }
  {
    Put("short.txt", "before\r\n");
    std::unique_ptr<WindowsAppendFile> file = Opened("short.txt");
    bool appended = true;
    if (file) {
      ShortFile full(*file, 5);
      full.before_ = AppendElsewhere;
      appended = drels::AppendLine(full, "a line that does not fit\r\n", error);
      file->Close(error);
    }
    const std::string got = Contents("short.txt");
    Check(file && !appended && got == "before\r\na lintheirs\r\n",
          "what another program appended since is not cut away", Shown(got));
  }
  {
    CreateDirectoryW(L"folder", nullptr);
    std::unique_ptr<WindowsAppendFile> file = WindowsAppendFile::Open("folder", error);
    Check(!file && error == "a directory, not a regular file", "a directory is refused", error);
  }
  {
    std::unique_ptr<WindowsAppendFile> file = Opened("made.txt");
    if (file) file->Abandon();
    Check(file && GetFileAttributesW(L"made.txt") == INVALID_FILE_ATTRIBUTES,
          "an empty file an opening made is removed when it is abandoned");
  }
  return failures == 0 ? 0 : 1;
}
