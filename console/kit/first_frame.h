#pragma once

namespace drels {

// For the launch-time measurement: with DRELS_REPORT_FIRST_FRAME set in the environment, the
// moment the first frame reached the display is said once on stderr, as "first frame at S"
// with S the wall clock's seconds since 1970, comparable with the launcher's.
class FirstFrameReport {
 public:
  FirstFrameReport();
  // A frame has gone to the display.
  void FrameShown();

 private:
  bool due_;
};

}  // namespace drels
