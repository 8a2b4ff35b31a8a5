#include "console/kit/kit_host.h"

#include <algorithm>

#include "console/kit/wait_loop.h"

namespace drels {
namespace {

// How late the sound device's own task may come, to fall on a wake-up the wait has anyway.
constexpr Span kDeviceTaskSlack = std::chrono::milliseconds(250);

}  // namespace

ClockReading KitHost::ReadClocks() {
  // The first picture at once: a program that draws and then only reads the clock for a while
  // (a screen saver's start, which measures the machine's speed before its first wait) shows
  // it before this reading, so the reading's count starts after the frame.
  if (!shownFirst_ && changes_.Pending()) {
    Present(Now());
    shownFirst_ = !changes_.Pending();
  }
  const ClockReading now = ReadPlatformClocks();
  if (rhythm_.Due(Now())) HandleEvents();
  return now;
}

void KitHost::PumpEvents() {
  const SteadyTime now = Now();
  if (SoundDevice* sound = Sound()) sound->Tick(now);
  if (rhythm_.Due(now)) HandleEvents();
  Present(now);
}

void KitHost::PlayTune(const Tune& tune) {
  PlayTuneOn(Sound(), tune,
             TuneWaits{[this] { return Now(); },
                       [this](SteadyTime end, const std::function<bool()>& done) {
                         WaitUntil(end, done);
                       }},
             tunes_);
}

void KitHost::Wait(double seconds, bool untilKey) {
  const SteadyTime end = Now() + HeldSpan(seconds);
  WaitUntil(end, [this, untilKey] { return untilKey && !terminal_.keys.Empty(); });
}

bool KitHost::StartProgramFile(std::string_view /*name*/, std::string& error) {
  // It runs in this process from a fresh world, so that what a PC keeps across such a start
  // stays too: the keys waiting in the buffer, and the window as the user left it.
  return IsStartableProgramFile(ReadOwnProgramFile(), error);
}

void KitHost::WaitUntil(SteadyTime end, const std::function<bool()>& done) {
  SleepUntil(
      end, done, [this] { PumpEvents(); }, [this] { return Now(); },
      [this, end] {
        SteadyTime wake = NextFrameDue();
        // The device's own task (closing it after a tune) waits for the wait's end when that
        // comes soon after: a wake-up of its own for each tune would cost more than the device
        // open a little longer.
        if (const SoundDevice* sound = Sound();
            sound != nullptr && sound->TickDue() < end - kDeviceTaskSlack) {
          wake = std::min(wake, sound->TickDue());
        }
        return wake;
      },
      [this](Span span) {
        const bool byEvent = SleepFor(span);
        rhythm_.Woke(Now(), byEvent);
      });
}

}  // namespace drels
