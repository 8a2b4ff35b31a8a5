/*
 * Prints the wall-clock time of the first frame shown to stderr, once per object, when an
 * environment variable is set.
 */
#include "console/kit/first_frame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace drels {

// Only the variable's presence counts, not its value.
FirstFrameReport::FirstFrameReport() : due_(std::getenv("DRELS_REPORT_FIRST_FRAME") != nullptr) {}

void FirstFrameReport::FrameShown() {
  if (!due_) return;
  due_ = false;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(stderr, "first frame at %.6f\n", std::chrono::duration<double>(sinceEpoch).count());
}

}  // namespace drels
