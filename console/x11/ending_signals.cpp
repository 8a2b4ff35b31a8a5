/*
 * Start blocks three ending signals and opens a signalfd on the same set; Came then takes one
 * waiting record per call.
 */
#include "console/x11/ending_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace drels {

std::unique_ptr<EndingSignals> EndingSignals::Start(std::string& error) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  // Blocked first, as signalfd does not stop a signal's default action, which would end the
  // process.
  if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) {
    error = std::string("cannot block the ending signals: ") + std::strerror(errno);
    return nullptr;
  }
  const int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot take the ending signals: ") + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<EndingSignals>(new EndingSignals(fd));
}

EndingSignals::~EndingSignals() {
  close(fd_);
}

bool EndingSignals::Came() {
  signalfd_siginfo info;
  // With nothing waiting the non-blocking read returns -1, which gives false.
  return read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
}

}  // namespace drels
