#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/kit/changed_rects.h"
#include "console/kit/event_rhythm.h"
#include "console/kit/program_file.h"
#include "console/kit/sound_device.h"
#include "console/kit/steady_time.h"
#include "console/kit/tune_cache.h"
#include "console/kit/tune_playback.h"

namespace drels {

// A host whose waits sleep on a real clock (the desktop, the screen saver, Windows): every
// policy that is not the platform's own is here, once, and a platform's host derives from it
// and says only what its platform does (the protected methods below). The rhythm: a wait sleeps
// until its end, a key when it waits for one, the next frame that is due or the sound device's
// own next task, whichever comes first, and handles the platform's events and shows the changed
// picture each time it wakes; a tune waits until it has sounded, with its grace; events are
// looked at after each sleep and every few milliseconds while awake (EventRhythm), at key polls
// and clock readings too; a clock reading shows the very first picture as soon as there is
// one; a span the program asks for is held to a day.
class KitHost : public Host {
 public:
  Terminal& terminal() final { return terminal_; }
  ClockReading ReadClocks() final;
  void PumpEvents() final;
  void PlayTune(const Tune& tune) final;
  void Wait(double seconds, bool untilKey) final;
  bool StartProgramFile(std::string_view name, std::string& error) final;

 protected:
  KitHost() = default;

  // What the platform does.

  // Its steady clock, and its steady and wall clocks read together.
  virtual SteadyTime Now() = 0;
  virtual ClockReading ReadPlatformClocks() = 0;
  // Moves pending input into terminal().keys and acts on the window's events; a close, an
  // interrupt or a lost window ends the program (throws Stop, after Sound()->Clear()).
  virtual void HandleEvents() = 0;
  // Shows changes() of terminal().screen if a frame is due at `now`, and when the next one is
  // (SteadyTime::max() when nothing waits).
  virtual void Present(SteadyTime now) = 0;
  virtual SteadyTime NextFrameDue() const = 0;
  // Sleeps `span` at most, waking early for an event: true when an event (or anything the
  // platform cannot tell from one) ended the sleep, false when it ran to its time.
  virtual bool SleepFor(Span span) = 0;
  // The sound device; nullptr when the host is silent.
  virtual SoundDevice* Sound() = 0;
  // What the platform knows of the running program's own file.
  virtual ProgramFileFacts ReadOwnProgramFile() = 0;

  PictureChanges& changes() { return changes_; }
  const PictureChanges& changes() const { return changes_; }

 private:
  // Sleeps until `end` or until `done`, handling events and showing changed frames meanwhile.
  void WaitUntil(SteadyTime end, const std::function<bool()>& done);

  Terminal terminal_;
  PictureChanges changes_{terminal_.screen};
  EventRhythm rhythm_;
  TuneCache tunes_;
  bool shownFirst_ = false;  // a frame has gone to the display
};

}  // namespace drels
