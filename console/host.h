#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/key_queue.h"
#include "console/screen.h"
#include "console/tone.h"

namespace drels {

struct CalendarDate {
  int month = 1;
  int day = 1;
  int year = 2000;
};

// What the console needs from the machine it runs on. Three hosts implement it: the SDL desktop,
// the headless test host with its virtual clock, and the browser page.
class Host {
 public:
  virtual ~Host() = default;

  // Called once by the console: the surface to show and the buffer to fill with key presses.
  virtual void Attach(const Screen& screen, KeyQueue& keys) = 0;

  // Seconds since local midnight, and today's date. Durations are differences of TimeOfDay
  // readings, so it never steps: a host whose wall clock may be set (by the user, by NTP, at a
  // change of daylight saving time) advances it by a steady clock.
  virtual double TimeOfDay() = 0;
  virtual CalendarDate Today() = 0;
  // Seconds since local midnight as the wall clock shows them, for times that are written down.
  virtual double WallTimeOfDay() { return TimeOfDay(); }

  // Moves pending input into the key queue and shows the screen if it changed since it was
  // last shown. Called at every key poll.
  virtual void PumpEvents() = 0;

  // Sounds the tones one after the other and returns when they have sounded.
  virtual void PlayTones(std::span<const Tone> tones) = 0;

  // Waits `seconds`, staying responsive; with `untilKey`, returns as soon as a key waits in
  // the queue (the key stays there).
  virtual void Wait(double seconds, bool untilKey) = 0;

  // Starts the running program's own file anew for the next world: true when the next world
  // runs (in this process, from a fresh world, with the keys that wait in the buffer); false
  // with the reason in `error` when that program file cannot be started.
  virtual bool StartProgramFile(std::string_view name, std::string& error) = 0;

  // Observation points, for the headless host's trace. The desktop ignores them; the browser
  // page keeps each appended line in the browser's storage (and may end the program when that
  // refuses it, by throwing Stop as a failing write does).
  virtual void OnWorld(int /*number*/) {}
  virtual void OnPlay(std::string_view /*music*/) {}
  virtual void OnPrint(int /*row*/, int /*column*/, int /*colour*/, std::string_view /*cp437*/) {}
  virtual void OnAppend(std::string_view /*line*/) {}
  virtual void OnEnd() {}
  virtual void OnRun(std::string_view /*name*/) {}
};

}  // namespace drels
