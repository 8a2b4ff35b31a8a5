#include "app/oversized_writes.h"

#include <csignal>

namespace drels {

void FailOversizedWrites() {
  // Ignored, the signal leaves the write to fail with EFBIG; a program file started anew keeps
  // it ignored.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace drels
