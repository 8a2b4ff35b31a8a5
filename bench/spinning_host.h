#pragma once

#include <memory>
#include <utility>

#include "console/kit/forwarding_host.h"

namespace drels {

// Holds the host that a SpinningHost wraps, made before the wrapper that refers to it.
struct OwnedHost {
  std::unique_ptr<Host> owned;
};

// The waits of the program realised as literal busy loops over the clock, as a program built
// straight from the design of a 1990s PC would do them. Wraps a real host, to which it passes
// everything else; used only to measure what sleeping waits save.
class SpinningHost final : private OwnedHost, public ForwardingHost {
 public:
  explicit SpinningHost(std::unique_ptr<Host> inner)
      : OwnedHost{std::move(inner)}, ForwardingHost(*owned) {}

  void Wait(double seconds, bool untilKey) override {
    const double start = inner().ReadClocks().steadySeconds;
    for (;;) {
      inner().PumpEvents();
      if (untilKey && !inner().terminal().keys.Empty()) return;
      if (inner().ReadClocks().steadySeconds - start >= seconds) return;
    }
  }
};

}  // namespace drels
