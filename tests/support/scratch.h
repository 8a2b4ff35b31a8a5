#pragma once

// Helpers the test programs share: reading a file whole, catching the Stop a body ends with,
// and a scratch directory of the test's own.

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/stop.h"
#include "tests/support/read_file.h"

namespace drels::test {

// Runs `body` and returns the Stop it ends with. A body that returns instead is a failure, and
// the Stop returned then (status -1) matches nothing a test expects.
template <typename Body>
Stop StopOf(Body&& body) {
  try {
    body();
  } catch (const Stop& stop) {
    return stop;
  }
  ADD_FAILURE() << "no Stop was thrown";
  return Stop{Stop::Then::EndProgram, -1, "no Stop was thrown"};
}

// A fresh directory of its own under $DRELS_TEST_TMP (the system's temporary directory when
// that is not set), removed with everything in it when the object goes. The name is made unique
// by mkdtemp, so tests running side by side never share one.
class ScratchDir {
 public:
  ScratchDir() {
    const char* base = std::getenv("DRELS_TEST_TMP");
    const std::filesystem::path root = base != nullptr && *base != '\0'
                                           ? std::filesystem::path(base)
                                           : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "drels-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(),
                              "cannot make a scratch directory under " + root.string());
    }
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The file `name` in the directory.
  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  // The whole file `name` in the directory, or "" when there is none.
  std::string Read(const std::string& name) const { return ReadFile(path_ / name); }

 private:
  std::filesystem::path path_;
};

// A scratch directory that is also the current directory while the object lives, for code that
// writes into the current directory (the statistics file). The previous current directory comes
// back before the scratch directory is removed.
class InScratchDir : public ScratchDir {
 public:
  InScratchDir() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path());
  }
  ~InScratchDir() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    if (error) ADD_FAILURE() << "cannot return to " << previous_ << ": " << error.message();
  }
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace drels::test
