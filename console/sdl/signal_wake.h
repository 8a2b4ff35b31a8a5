#pragma once

#include <memory>
#include <thread>

namespace drels {

// SIGINT and SIGTERM as SDL's quit event, without a race: the signals are blocked in every
// thread and a thread of their own takes them and pushes the event, which wakes a wait in
// SDL_WaitEventTimeout at once. (SDL's own handlers only set a flag that the next pump turns
// into the event, so a signal that comes just before a long wait begins would be noticed only
// when the wait ends.) Made before SDL starts, so SDL's threads inherit the blocked signals;
// gone before SDL quits, when the signals are unblocked again.
class SignalWake {
 public:
  static std::unique_ptr<SignalWake> Start();
  ~SignalWake();
  SignalWake(const SignalWake&) = delete;
  SignalWake& operator=(const SignalWake&) = delete;

 private:
  SignalWake() = default;
  std::thread taker_;
};

}  // namespace drels
