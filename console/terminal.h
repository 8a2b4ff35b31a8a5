#pragma once

#include "console/key_queue.h"
#include "console/screen.h"

namespace drels {

// The machine's side of the console: the picture as drawn and the keyboard buffer. A host has
// one from the moment it is made; the console draws into the screen and takes keys from the
// buffer, the host shows the screen and fills the buffer.
struct Terminal {
  Screen screen;
  KeyQueue keys;
};

}  // namespace drels
