#include "console/posix/program_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace drels {
namespace {

// The path /proc/self/exe names; empty with the reason in `error` when it names none.
std::string ExePath(std::string& error) {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      error = std::strerror(errno);
      return {};
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);  // the path did not fit: readlink cut it short
  }
}

}  // namespace

ProgramFileFacts ReadOwnProgramFile() {
  ProgramFileFacts facts;
  facts.path = ExePath(facts.unreadable);
  if (facts.path.empty()) return facts;
  // The kernel names a file removed since the start "PATH (deleted)". A file that has taken its
  // name since (as a package upgrade puts a new one in place) is the program's file all the
  // same: it is what would be started by that name.
  constexpr std::string_view kDeleted = " (deleted)";
  if (facts.path.ends_with(kDeleted) && access(facts.path.c_str(), F_OK) != 0) {
    facts.path.resize(facts.path.size() - kDeleted.size());
  }
  struct stat file {};
  if (stat(facts.path.c_str(), &file) != 0) {
    facts.unreadable = std::strerror(errno);
    return facts;
  }
  facts.regular = S_ISREG(file.st_mode);
  if (access(facts.path.c_str(), X_OK) != 0) facts.notRunnable = std::strerror(errno);
  return facts;
}

std::string OwnProgramFile(std::string& error) {
  const ProgramFileFacts facts = ReadOwnProgramFile();
  if (!IsStartableProgramFile(facts, error)) return {};
  return facts.path;
}

}  // namespace drels
