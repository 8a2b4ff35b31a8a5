#pragma once

namespace drels {

// One note or rest of a music string: it sounds `frequencyHz` for `soundSeconds` (0 Hz is a
// rest) and lasts `totalSeconds` in all.
struct Tone {
  double frequencyHz = 0;
  double soundSeconds = 0;
  double totalSeconds = 0;
};

}  // namespace drels
