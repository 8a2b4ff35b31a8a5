#pragma once

#include <memory>
#include <string>

#include "console/kit/kit_host.h"

namespace drels {

// The desktop host: a full-screen SDL2 window (640 x 480 scaled by the largest whole factor,
// centred, nearest-neighbour), the keyboard, square-wave tones through the audio device, and
// the system clock. Only this folder includes SDL.
class SdlHost : public KitHost {
 public:
  // Opens the window, titled "DRELs (name)", and the audio device. Without a display: nullptr
  // and the reason in `error`. Without an audio device the host runs silent with the same
  // timing and says so once on stderr, after the program's `name`. An interrupt (Ctrl+C,
  // SIGINT, SIGTERM) ends the program with status 130 and "name: interrupted".
  static std::unique_ptr<SdlHost> Open(const std::string& name, std::string& error);
  // A screen saver's host: draws into the X11 window `windowId` (the root window when 0),
  // following its exposures and size, reads no keys (the saver's daemon owns the keyboard) and
  // sounds nothing, with the same timing. A signal ends it with status 130 and no message;
  // the window destroyed under it, with status 0 and a line that says so, after the program's
  // `name`. Without a display or such a window: nullptr and the reason in `error`.
  static std::unique_ptr<SdlHost> OpenInWindow(unsigned long windowId, const std::string& name,
                                               std::string& error);
};

}  // namespace drels
