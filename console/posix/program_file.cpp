#include "console/posix/program_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace drels {

std::string OwnProgramFile(std::string& error) {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      error = std::string("its own file is unknown: ") + std::strerror(errno);
      return {};
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      // The kernel names a file removed since the start "PATH (deleted)". A file that has
      // taken its name since (as a package upgrade puts a new one in place) is the program's
      // file all the same: it is what would be started by that name.
      constexpr std::string_view kDeleted = " (deleted)";
      if (path.ends_with(kDeleted) && access(path.c_str(), F_OK) != 0) {
        path.resize(path.size() - kDeleted.size());
      }
      struct stat file {};
      if (stat(path.c_str(), &file) != 0) {
        error = path + ": " + std::strerror(errno);
        return {};
      }
      if (!S_ISREG(file.st_mode)) {
        error = path + ": not a program file";
        return {};
      }
      if (access(path.c_str(), X_OK) != 0) {
        error = path + ": " + std::strerror(errno);
        return {};
      }
      return path;
    }
    buffer.resize(buffer.size() * 2);  // the path did not fit: readlink cut it short
  }
}

}  // namespace drels
