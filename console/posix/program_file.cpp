#include "console/posix/program_file.h"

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
      // The kernel names a file removed since the start "PATH (deleted)"; another file may
      // have taken its name since, but that is not the running program.
      constexpr std::string_view kDeleted = " (deleted)";
      if (path.ends_with(kDeleted) && access(path.c_str(), F_OK) != 0) {
        const std::string name = path.substr(0, path.size() - kDeleted.size());
        error = name + ": " +
                (access(name.c_str(), F_OK) == 0 ? "replaced since the program started"
                                                 : std::strerror(ENOENT));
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
