#pragma once

#include <string>
#include <string_view>

#include "console/local_clock.h"
#include "console/terminal.h"
#include "console/text_store.h"
#include "console/tune.h"

namespace drels {

// What the console needs from the machine it runs on: glue only, every method a platform's
// own. The desktop (SDL), the headless test host with its virtual clock and the browser page
// implement it. Nothing has a default, so a host that wraps another forwards every method.
class Host {
 public:
  virtual ~Host() = default;

  // The screen to show and the buffer to fill with key presses, the host's own from its start.
  virtual Terminal& terminal() = 0;

  // The steady clock and the wall clock's local time of day, read together. The console
  // measures with the steady one (LocalClock), so a wall clock that is set changes no duration.
  virtual ClockReading ReadClocks() = 0;
  // Today's date on the wall clock.
  virtual CalendarDate Today() = 0;

  // Moves pending input into the key buffer and shows what changed on the screen since it was
  // last shown. Called at every key poll.
  virtual void PumpEvents() = 0;

  // Sounds the tune and returns when it has sounded; without a sound device, silent for as long.
  virtual void PlayTune(const Tune& tune) = 0;

  // Waits `seconds`, staying responsive; with `untilKey`, returns as soon as a key waits in
  // the buffer (the key stays there).
  virtual void Wait(double seconds, bool untilKey) = 0;

  // Where the program's text files are kept: the current directory, or the browser's storage.
  virtual TextStore& Store() = 0;

  // Starts the running program's own file anew for the next world: true when the next world
  // runs (in this process, from a fresh world, with the keys that wait in the buffer); false
  // with the reason in `error` when that program file cannot be started.
  virtual bool StartProgramFile(std::string_view name, std::string& error) = 0;
};

}  // namespace drels
