#pragma once

#include <memory>
#include <string>

namespace drels {

// SIGINT, SIGTERM and SIGHUP as a file descriptor to poll beside the X connection: blocked in
// the process and taken through a signalfd, so a signal that comes just before a sleep begins
// still wakes it at once, with no handler and no variable shared with one. The signals stay
// blocked when this is gone: one more that comes while the program ends must not kill it with
// a signal's status instead of its own.
class EndingSignals {
 public:
  // nullptr with the reason in `error` when the system refuses.
  static std::unique_ptr<EndingSignals> Start(std::string& error);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // The descriptor that is readable once such a signal came.
  int Fd() const { return fd_; }
  // Whether one came (read without waiting; it is taken).
  bool Came();

 private:
  explicit EndingSignals(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace drels
