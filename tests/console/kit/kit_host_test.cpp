/*
 * Runs a console host's waits, event looks, frames, tunes and program start against a virtual
 * clock, so that a wait of a day costs no real time and moments can be compared exactly. The clock
 * is a member of FakePlatform: the host moves it through SleepFor, a test through Tick, and
 * FakeSound reads it by reference. A test scripts keys, a drawing or the device's flags, calls the
 * host, then checks the clock and the counts of sleeps, event looks and frames. Clock and counts
 * carry on through a test, so the order of its calls matters.
 */
#include "console/kit/kit_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/kit/host_messages.h"
#include "console/kit/steady_time.h"
#include "console/music.h"
#include "console/stop.h"

namespace drels {
namespace {

using std::chrono::milliseconds;

// A sound device that sounds what it is given `lag` after the tune's own length, and either
// wakes the host when done (`signals`) or must be asked.
class FakeSound final : public SoundDevice {
 public:
  // Keeps a reference to the owner's clock, so Done() follows each move of the time without being
  // told; the clock must outlive the device.
  explicit FakeSound(const SteadyTime& clock) : clock_(clock) {}

  std::optional<SteadyTime> Start(std::vector<std::int16_t> samples, SteadyTime now) override {
    ++starts;
    if (refuses) return std::nullopt;
    // At 48000 samples a second, 24000 samples last 0.5 s; with a lag of 40 ms a tune started at 0
    // has sounded at 540 ms.
    const auto length = std::chrono::duration<double>(samples.size() / 48000.0);
    heardAt_ = now + std::chrono::duration_cast<Span>(length) + lag;
    return heardAt_;
  }
  bool Done() const override { return clock_ >= heardAt_; }
  SteadyTime heardAt() const { return heardAt_; }
  // A device that signals names no moment to be asked, since SleepFor ends at heardAt() for it;
  // one that must be asked names that moment, or now once it is past.
  SteadyTime DoneBy(SteadyTime now) const override {
    return signals ? SteadyTime::max() : std::max(now, heardAt_);
  }
  void Finish(SteadyTime now) override { finishedAt = now; }
  void Clear() override { cleared = true; }
  // Sets a task that has come due back to max, which is how a test sees that the host called in
  // time.
  void Tick(SteadyTime now) override {
    if (now >= tickDue) tickDue = SteadyTime::max();
  }
  SteadyTime TickDue() const override { return tickDue; }

  SteadyTime tickDue = SteadyTime::max();  // the device's own task (closing), when due
  Span lag{};
  bool signals = false;
  bool refuses = false;
  int starts = 0;
  std::optional<SteadyTime> finishedAt;
  bool cleared = false;

 private:
  const SteadyTime& clock_;
  SteadyTime heardAt_{};
};

// A store that keeps nothing: these cases write no file.
class NoStore final : public TextStore {
 public:
  std::unique_ptr<StoredFile> OpenForAppending(const std::string& /*name*/,
                                               std::string& error) override {
    error = "no files here";
    return nullptr;
  }
  std::string WhereIs(const std::string& name) override { return name; }
};

// A platform on a virtual clock: a sleep moves the clock to its end, or to the next scripted
// key or the moment the device is done, if one comes first (both wake a real platform's
// sleep). Keys are handed over at the first look at the events from their time on.
class FakePlatform final : public KitHost {
 public:
  FakePlatform() : sound_(now_) {}

  CalendarDate Today() override { return {}; }
  TextStore& Store() override { return store_; }

  // `at` counts from the clock's zero, not from now. The multimap keeps several keys of one
  // moment, in the order they were scripted.
  void KeyAt(Span at, std::string text) { keys_.emplace(SteadyTime(at), std::move(text)); }
  // A change to the picture: a pixel in another colour each time.
  void Draw() { terminal().screen.Set(1, 1, ++colour_ % 16); }

  FakeSound& sound() { return sound_; }
  SteadyTime now() const { return now_; }
  double Seconds() const { return std::chrono::duration<double>(now_.time_since_epoch()).count(); }
  void Tick(Span span) { now_ += span; }

  int sleeps = 0;
  int eventLooks = 0;
  int frames = 0;
  bool silent = false;
  ProgramFileFacts ownFile{"/usr/games/drels2", "", true, ""};

 private:
  SteadyTime Now() override { return now_; }
  ClockReading ReadPlatformClocks() override { return {Seconds(), Seconds()}; }
  // Takes the keys whose time has come, earliest first, and leaves later ones in the map for
  // SleepFor to wake at.
  void HandleEvents() override {
    ++eventLooks;
    while (!keys_.empty() && keys_.begin()->first <= now_) {
      terminal().keys.Push(keys_.begin()->second);
      keys_.erase(keys_.begin());
    }
  }
  void Present(SteadyTime now) override {
    // A frame needs a pending change and 16 ms since the last frame; SkipChanges stands in for the
    // painting.
    if (!changes().Pending() || now < NextFrameDue()) return;
    changes().SkipChanges();
    lastFrame_ = now;
    ++frames;
  }
  SteadyTime NextFrameDue() const override {
    // With nothing to draw, max keeps the frame from shortening a sleep.
    return changes().Pending() ? lastFrame_ + milliseconds(16) : SteadyTime::max();
  }
  bool SleepFor(Span span) override {
    ++sleeps;
    const SteadyTime time = now_ + span;
    SteadyTime end = time;
    if (!keys_.empty()) end = std::min(end, keys_.begin()->first);
    if (sound_.signals && !sound_.Done()) end = std::min(end, sound_.heardAt());
    // A key not yet collected may lie in the past and put the end before now; the clock must not
    // run backwards.
    now_ = std::max(now_, end);
    return !keys_.empty() && keys_.begin()->first <= now_;  // a key, not the time or the sound
  }
  SoundDevice* Sound() override { return silent ? nullptr : &sound_; }
  ProgramFileFacts ReadOwnProgramFile() override { return ownFile; }

  int colour_ = 0;
  SteadyTime now_{};
  // An hour before zero, so that the first picture is due at once and not 16 ms into the test.
  SteadyTime lastFrame_ = SteadyTime(-std::chrono::hours(1));
  std::multimap<SteadyTime, std::string> keys_;
  FakeSound sound_;
  NoStore store_;
};

// Each call parses with a fresh MusicState, so no setting carries over from another tune.
Tune TuneOf(const char* music) {
  MusicState state;
  return Tune(ParseMusic(music, state));
}

TEST(KitHost, WaitsSleepToTheirEndOrTheFirstKey) {
  FakePlatform host;
  host.KeyAt(milliseconds(300), "a");
  host.Wait(1.0, true);
  EXPECT_EQ(host.now(), SteadyTime(milliseconds(300))) << "a key ends a wait for one";
  EXPECT_EQ(host.sleeps, 1);
  host.Wait(0.5, true);
  EXPECT_EQ(host.now(), SteadyTime(milliseconds(300))) << "the key still waits in the buffer";
  host.terminal().keys.Pop();
  // This key cuts the first sleep short at 400 ms, and the host has to sleep again for the rest:
  // 300 + 500 = 800 ms.
  host.KeyAt(milliseconds(400), "b");
  host.Wait(0.5, false);
  EXPECT_EQ(host.now(), SteadyTime(milliseconds(800))) << "a plain wait sleeps on past a key";
}

TEST(KitHost, SpansAreHeldToADay) {
  // NaN compares false with every number, so a bare test for less than zero would let it through;
  // it must count as no wait, like a negative span.
  for (const double seconds : {-5.0, std::nan(""), 0.0}) {
    FakePlatform host;
    host.Wait(seconds, false);
    EXPECT_EQ(host.now(), SteadyTime{}) << seconds;
    EXPECT_EQ(host.sleeps, 0) << seconds;
  }
  FakePlatform host;
  host.Wait(1e300, false);
  EXPECT_EQ(host.now(), SteadyTime(std::chrono::hours(24)));
  EXPECT_EQ(HeldSpan(std::numeric_limits<double>::infinity()), std::chrono::hours(24));
}

TEST(KitHost, AChangedPictureWakesAWaitForItsFrame) {
  FakePlatform host;
  host.Draw();
  host.Wait(0.1, false);
  EXPECT_EQ(host.frames, 1);
  EXPECT_EQ(host.sleeps, 1) << "drawn at the first look, then one sleep to the end";
  // The clock stands at 100 ms, well past the 16 ms after the frame at 0, so a single pump shows
  // this change.
  host.Draw();
  host.PumpEvents();
  EXPECT_EQ(host.frames, 2);
  host.Tick(milliseconds(5));
  host.Draw();
  // Starts at 105 ms with the frame due at 100 + 16 = 116: the host sleeps 11 ms, draws, then
  // sleeps 89 ms more to 205.
  host.Wait(0.1, false);
  EXPECT_EQ(host.frames, 3);
  EXPECT_EQ(host.sleeps, 3) << "a sleep to the frame due, then one to the end";
}

TEST(KitHost, AClockReadingLooksAtTheEventsEveryFewMilliseconds) {
  FakePlatform host;
  // Readings fall at 0, 2, ... 98 ms. The third reading after a look is the first to be 5 ms on,
  // which makes 96 / 6 + 1 = 17 looks.
  for (int i = 0; i < 50; ++i) {
    host.ReadClocks();
    host.Tick(milliseconds(2));
  }
  EXPECT_EQ(host.eventLooks, 17) << "at 0, 6, 12, ... 96 ms: the first reading 5 ms on or more";
}

TEST(KitHost, EventsAreLookedAtWhenOneEndsASleepAndEveryFewMillisecondsAwake) {
  FakePlatform host;
  host.PumpEvents();
  EXPECT_EQ(host.eventLooks, 1) << "at the start";
  host.PumpEvents();
  host.ReadClocks();
  EXPECT_EQ(host.eventLooks, 1) << "nothing new a moment later";
  // Moves the clock on by 100 ms, but time slept does not count towards the next look, because
  // SleepFor would have reported a key.
  host.Wait(0.1, false);
  host.PumpEvents();
  EXPECT_EQ(host.eventLooks, 1) << "a sleep that ran to its time saw nothing come";
  host.KeyAt(host.now().time_since_epoch() + milliseconds(30), "k");
  host.Wait(0.1, false);
  EXPECT_EQ(host.eventLooks, 2) << "the key ended the sleep, and was looked at";
  EXPECT_FALSE(host.terminal().keys.Empty());
  host.terminal().keys.Pop();
  // Due 1 ms from now, and Tick passes that moment without a sleep, so no wake-up reports the key
  // and only the time awake brings the look.
  host.KeyAt(host.now().time_since_epoch() + milliseconds(1), "j");
  host.Tick(milliseconds(5));
  host.PumpEvents();
  EXPECT_EQ(host.eventLooks, 3) << "5 ms awake";
  EXPECT_FALSE(host.terminal().keys.Empty()) << "and the key that came meanwhile";
}

TEST(KitHost, TheFirstPictureIsShownBeforeAClockReadingAndLaterOnesAtWaits) {
  FakePlatform host;
  // A reading with nothing drawn must not use up the one early showing.
  host.ReadClocks();
  EXPECT_EQ(host.frames, 0) << "nothing drawn yet";
  host.Draw();
  host.ReadClocks();
  EXPECT_EQ(host.frames, 1) << "the title, before a count of clock readings begins";
  // Far more than the 16 ms between frames, so it is not the pacing that holds the next picture
  // back.
  host.Tick(milliseconds(100));
  host.Draw();
  host.ReadClocks();
  EXPECT_EQ(host.frames, 1) << "later pictures wait for a wait or a key poll";
  host.PumpEvents();
  EXPECT_EQ(host.frames, 2);
}

TEST(KitHost, ATuneLastsUntilItHasSoundedWithinItsGrace) {
  struct Case {
    const char* what;
    Span lag;
    bool signals;
    bool refuses;
    bool silent;
    Span lasts;  // beyond the tune's own length
    // Whether Finish must have been called: also for a device given up as stalled, but not for one
    // that never started.
    bool finished;
  };
  const Tune tune = TuneOf("l4o3c");  // 0.5 s at the start tempo
  const Span length = HeldSpan(tune.Seconds());
  for (const Case c : {
           Case{"sounded in time", Span{}, false, false, false, Span{}, true},
           Case{"a device that lags, asked", milliseconds(40), false, false, false,
                milliseconds(40), true},
           Case{"a device that lags and says so", milliseconds(40), true, false, false,
                milliseconds(40), true},
           Case{"a stalled device is given up", std::chrono::seconds(30), false, false, false,
                kAudioGrace, true},
           Case{"a device that refuses", Span{}, false, true, false, Span{}, false},
           Case{"no device", Span{}, false, false, true, Span{}, false},
       }) {
    SCOPED_TRACE(c.what);
    FakePlatform host;
    host.sound().lag = c.lag;
    host.sound().signals = c.signals;
    host.sound().refuses = c.refuses;
    host.silent = c.silent;
    host.PlayTune(tune);
    // No slack below, as a tune must not end early, and 2 ms above: with a lag of 40 ms the clock
    // must stand between 540 and 542 ms.
    EXPECT_GE(host.now(), SteadyTime(length + c.lasts));
    EXPECT_LE(host.now(), SteadyTime(length + c.lasts + milliseconds(2)));
    EXPECT_EQ(host.sound().finishedAt.has_value(), c.finished);
  }
}

TEST(KitHost, TheDevicesOwnTaskWakesAWaitOnlyWhenItsEndIsFarOff) {
  FakePlatform host;
  host.sound().tickDue = SteadyTime(milliseconds(100));
  host.Wait(0.3, false);
  EXPECT_EQ(host.sleeps, 1) << "closing can wait for the end 200 ms later";
  EXPECT_EQ(host.sound().tickDue, SteadyTime::max()) << "and is done then";
  // Due at 400 ms in a wait that runs from 300 to 2300: one sleep to the task and one of 1900 ms
  // to the end, on top of the earlier one.
  host.sound().tickDue = host.now() + milliseconds(100);
  host.Wait(2.0, false);
  EXPECT_EQ(host.sleeps, 3) << "a wake-up for it within a long wait";
}

// Without a lag the device is done when the tune's length is over, so the host needs no further
// sleep to ask it again.
TEST(KitHost, ATuneThatSoundsInTimeCostsOneSleep) {
  FakePlatform host;
  host.PlayTune(TuneOf("l8o3cdefgab"));
  EXPECT_EQ(host.sleeps, 1);
}

// A refusal names the path and then the reason, or says that the file is unknown when the path is
// empty. A file that gives no error but is no program gets words of its own.
TEST(KitHost, TheNextWorldNeedsTheProgramsOwnFile) {
  struct Case {
    ProgramFileFacts facts;
    const char* error;  // "" when it may start
  };
  for (const Case& c : {
           Case{{"/usr/games/drels2", "", true, ""}, ""},
           Case{{"/usr/games/drels2", "No such file or directory", false, ""},
                "/usr/games/drels2: No such file or directory"},
           Case{{"/usr/games/drels2", "", false, ""}, "/usr/games/drels2: not a program file"},
           Case{{"/usr/games/drels2", "", true, "Permission denied"},
                "/usr/games/drels2: Permission denied"},
           Case{{"", "No such file or directory", false, ""},
                "its own file is unknown: No such file or directory"},
       }) {
    FakePlatform host;
    host.ownFile = c.facts;
    std::string error;
    // An empty expected error stands for success, so the result and the message are held to the
    // same case.
    EXPECT_EQ(host.StartProgramFile("DRELS2.EXE", error), *c.error == 0) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(HostMessages, AreSaidAfterTheProgramsName) {
  EXPECT_EQ(NoSoundLine("drels_e", "no audio device"),
            "drels_e: no sound (no audio device); running silent");
  EXPECT_EQ(InterruptedLine("drels2"), "drels2: interrupted");
}

}  // namespace
}  // namespace drels
