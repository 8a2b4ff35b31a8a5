#pragma once

namespace drels {

// While it lives, what is written to stderr goes nowhere: the libraries SDL loads to find a
// display and a sound device print their own complaints there (ALSA's nine lines without a
// sound card, libwayland's about XDG_RUNTIME_DIR without a display), where the program says
// itself, in one clear line, what it found and what it does.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // stderr itself, while it points elsewhere
};

}  // namespace drels
