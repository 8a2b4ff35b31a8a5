/*
 * Opens a file for appending, writes to it and closes it through POSIX calls, putting the reason
 * for a failure in `error`. The caller owns the descriptor from OpenForAppend until it passes it
 * to CloseAppended.
 */
#include "console/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace drels {

int OpenForAppend(const std::string& name, std::string& error) {
  int fd = -1;
  do {
    // O_APPEND makes each write go to the file's current end, even when another process has added
    // to it.
    fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) error = std::strerror(errno);
  return fd;
}

bool AppendAll(int fd, std::string_view bytes, std::string& error) {
  ssize_t written = -1;
  do {
    written = ::write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);  // interrupted before anything was written
  if (written < 0) {
    error = std::strerror(errno);
    return false;
  }
  // A short write is not continued: the bytes already written stay in the file.
  if (static_cast<std::size_t>(written) != bytes.size()) {
    error = "only " + std::to_string(written) + " of " + std::to_string(bytes.size()) +
            " bytes could be written";
    return false;
  }
  return true;
}

bool CloseAppended(int fd, std::string& error) {
  // No retry on EINTR: on Linux the descriptor is released whatever close() reports.
  if (::close(fd) != 0 && errno != EINTR) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

std::string WhereIs(const std::string& name) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(name, error);
  // Normalised by text alone: "/a/../b" becomes "/b" without following links.
  return error ? name : path.lexically_normal().string();
}

}  // namespace drels
