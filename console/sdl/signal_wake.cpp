/*
 * Takes the ending signals with sigwait on a thread of its own, so SDL_PushEvent is called from
 * ordinary code and not from a signal handler.
 */
#include "console/sdl/signal_wake.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>

namespace drels {
namespace {

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// The thread's own request to end: a signal only it is sent.
constexpr int kStopTaking = SIGUSR2;

}  // namespace

std::unique_ptr<SignalWake> SignalWake::Start() {
  sigset_t set = EndingSignals();
  sigaddset(&set, kStopTaking);
  // Blocked before the thread is made, which inherits the mask: sigwait needs its signals blocked.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::unique_ptr<SignalWake> wake(new SignalWake());
  wake->taker_ = std::thread([set] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0 || signal == kStopTaking) return;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  return wake;
}

SignalWake::~SignalWake() {
  // Stays pending if the thread is not yet in sigwait, so the join cannot miss it.
  pthread_kill(taker_.native_handle(), kStopTaking);
  taker_.join();
  sigset_t set = EndingSignals();
  sigaddset(&set, kStopTaking);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace drels
