#include "console/sdl/program_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
      if (access(path.c_str(), X_OK) != 0) {
        error = path + ": " + std::strerror(errno);
        return {};
      }
      return path;
    }
    buffer.resize(buffer.size() * 2);  // the path did not fit: readlink cut it short
  }
}

void ReplaceProcess(const std::string& path, std::string& error) {
  std::fflush(nullptr);  // what the program printed must not be lost with the process
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  char* const argv[] = {name.data(), nullptr};
  execv(path.c_str(), argv);
  error = path + ": " + std::strerror(errno);
}

}  // namespace drels
