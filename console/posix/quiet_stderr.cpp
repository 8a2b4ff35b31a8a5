/*
 * Points descriptor 2 at /dev/null while the object lives; the destructor puts the saved duplicate
 * back.
 */
#include "console/posix/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace drels {

QuietStderr::QuietStderr() {
  std::fflush(stderr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;  // then the complaints show, and nothing else changes
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
  close(nowhere);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  // Text still buffered must go to /dev/null before stderr is restored.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace drels
