#include "console/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/kit/changed_rects.h"
#include "console/kit/host_messages.h"
#include "console/kit/run_ahead.h"
#include "console/kit/sound_device.h"
#include "console/kit/steady_time.h"
#include "console/kit/trace.h"
#include "console/kit/tune_cache.h"
#include "console/kit/tune_playback.h"
#include "console/stop.h"
#include "console/web/web_audio.h"
#include "console/web/web_canvas.h"
#include "console/web/web_clock.h"
#include "console/web/web_keys.h"
#include "console/web/web_storage.h"

// The page's side, in JavaScript.
// clang-format off
// Sleeps at least `ms` on the browser's timer (0: only lets the browser run what waits), or
// until woken by a key. Browsers hold a timer set from within five nested timers' tasks to at
// least 4 ms, which would stretch every short wait after the first few; so after a shorter
// sleep, and after a key, the program goes on in a task of its own, posted through a message
// channel, and only after a sleep of 4 ms or more in the timer's own task (one task a sleep
// instead of two). Timers count in whole milliseconds, so the delay is rounded up: a wait never
// ends early and sleeps once.
EM_ASYNC_JS(void, drels_sleep, (double ms), {
  if (!Module.drelsChannel) {
    Module.drelsChannel = new MessageChannel();
    Module.drelsChannel.port1.onmessage = () => {
      const resume = Module.drelsResume;
      Module.drelsResume = null;
      if (resume) resume();
    };
  }
  await new Promise((resolve) => {
    let timer = 0;
    const done = (inThisTask) => {
      if (Module.drelsWake !== done) return;
      Module.drelsWake = null;
      clearTimeout(timer);
      if (inThisTask === true) {
        resolve();
        return;
      }
      Module.drelsResume = resolve;
      Module.drelsChannel.port2.postMessage(0);
    };
    Module.drelsWake = done;
    if (ms > 0) {
      timer = setTimeout(done, Math.ceil(ms), ms >= 4);
    } else {
      done();
    }
  });
});

EM_JS(void, drels_wake, (), {
  if (Module.drelsWake) Module.drelsWake();
});

EM_JS(void, drels_program_ended, (int status), {
  if (typeof Module.onProgramEnd === "function") Module.onProgramEnd(status);
});

EM_JS(int, drels_trace_wanted, (), {
  return typeof globalThis.drelsTrace === "function" ? 1 : 0;
});

// A trace line, UTF-8: while globalThis.drelsTrace is a function (a measurement follows the
// program through its trace, and then lets it go on untraced).
EM_JS(void, drels_trace, (const char* bytes, int length), {
  const trace = globalThis.drelsTrace;
  if (typeof trace !== "function") return;
  Module.drelsUtf8 = Module.drelsUtf8 || new TextDecoder("utf-8");
  trace(Module.drelsUtf8.decode(HEAPU8.subarray(bytes, bytes + length)));
});
// clang-format on

namespace drels {
namespace {

// Frames at most at the display's rate; and a program that computes without waiting (a world
// with its delay off) still gives the browser its thread this often, so keys arrive and the
// page stays alive.
constexpr Span kFrame = Milliseconds(1000.0 / 60.0);
constexpr Span kYield = Milliseconds(1000.0 / 30.0);

// The page's audio as the kit's tune playback drives it: a tune has sounded when its last
// sample has left the speakers. The audio's clock runs behind the steady one by as long as the
// context took to start the tune (its buffers, a resume), and the output adds its own latency
// on top, so that moment is asked of the audio anew at each look. Each tune it takes is traced
// as "SOUND n" (its samples).
class WebSound final : public SoundDevice {
 public:
  WebSound(WebAudio& audio, std::function<void(const std::string&)> trace)
      : audio_(audio), trace_(std::move(trace)) {}

  std::optional<SteadyTime> Start(std::vector<std::int16_t> samples, SteadyTime now) override {
    audioEnd_ = audio_.Play(samples);
    if (audioEnd_ < 0) return std::nullopt;
    trace_("SOUND " + std::to_string(samples.size()));
    return std::max(now, HeardAt());
  }
  bool Done() const override { return audioEnd_ < 0 || WebNow() >= HeardAt(); }
  SteadyTime DoneBy(SteadyTime now) const override { return std::max(now, HeardAt()); }
  void Finish(SteadyTime /*now*/) override { audioEnd_ = -1; }
  void Clear() override {
    audioEnd_ = -1;
    audio_.Stop();
  }
  void Tick(SteadyTime /*now*/) override {}
  SteadyTime TickDue() const override { return SteadyTime::max(); }

 private:
  // When the last tune's end will have been heard; long past when the audio cannot tell.
  SteadyTime HeardAt() const {
    const double ms = audioEnd_ < 0 ? -1 : audio_.HeardAt(audioEnd_);
    return ms < 0 ? SteadyTime{} : SteadyTime(Milliseconds(ms));
  }

  WebAudio& audio_;
  std::function<void(const std::string&)> trace_;
  double audioEnd_ = -1;  // the last tune's end on the audio's own clock; negative: none
};

class BrowserPage final : public WebHost {
 public:
  explicit BrowserPage(const std::string& programName)
      : audio_(programName),
        sound_(audio_, [this](const std::string& line) { Trace(line); }),
        store_(programName),
        tracing_(drels_trace_wanted() != 0),
        trace_([this](const std::string& line) { Trace(line); }) {
    store_.OfferDownloads();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &KeyDown);
  }

  ~BrowserPage() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  }

  ConsoleObserver& Observer() override {
    if (tracing_) return trace_;
    return untraced_;
  }

  Terminal& terminal() override { return terminal_; }
  ClockReading ReadClocks() override { return WebClocks(); }
  CalendarDate Today() override { return WebToday(); }

  void PumpEvents() override {
    Trace("POLL");
    const SteadyTime now = WebNow();
    // In a burst of passes run ahead, the frame comes when the burst sleeps, with its last pass.
    if (!runAhead_.IsAhead(now)) PresentIfDue(now, now);
    if (now - lastYield_ >= kYield) Sleep(Span::zero());
    StopWhenInterrupted();
  }

  void PlayTune(const Tune& tune) override {
    // A tune sounds in step with the picture: not before the clock has caught up with the
    // passes run ahead.
    SleepUntil(runAhead_.WaitEnd(WebNow(), Span::zero()), never_);
    PlayTuneOn(&sound_, tune,
               TuneWaits{[] { return WebNow(); },
                         [this](SteadyTime end, const std::function<bool()>& done) {
                           SleepUntil(end, done);
                         }},
               tunes_);
  }

  // A world's short waits between its passes run ahead (see RunAhead): at its fastest the
  // world waits 2 ms a pass, and each sleep, a task of the browser's, costs it several times
  // the pass itself.
  void Wait(double seconds, bool untilKey) override {
    const SteadyTime now = WebNow();
    const SteadyTime end = runAhead_.WaitEnd(now, HeldSpan(seconds));
    if (end > now) {
      SleepUntil(end, [this, untilKey] { return untilKey && !terminal_.keys.Empty(); });
    } else {
      StopWhenInterrupted();
    }
  }

  TextStore& Store() override { return store_; }

  bool StartProgramFile(std::string_view /*name*/, std::string& /*error*/) override {
    return true;  // the next world runs in this page, with the keys still waiting
  }

  void ProgramEnded(int status) override {
    sound_.Clear();
    Present(WebNow());
    drels_program_ended(status);
  }

 private:
  static EM_BOOL KeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* self) {
    return static_cast<BrowserPage*>(self)->HandleKeyDown(*event) ? EM_TRUE : EM_FALSE;
  }

  bool HandleKeyDown(const EmscriptenKeyboardEvent& event) {
    audio_.Resume();  // a key is the gesture after which the browser lets a page sound
    const WebKeyMeaning meaning =
        ReadBrowserKey({event.code, event.key, event.shiftKey != 0, event.ctrlKey != 0,
                        event.altKey != 0, event.metaKey != 0});
    switch (meaning.action) {
      case KeyAction::Key:
        terminal_.keys.Push(meaning.text);  // a full buffer drops the key, as on a PC
        drels_wake();
        break;
      case KeyAction::ToggleFullScreen:
        if (event.repeat == 0) canvas_.ToggleFullScreen();
        break;
      case KeyAction::Interrupt:
        interrupted_ = true;
        drels_wake();
        break;
      case KeyAction::TextInput:
      case KeyAction::Ignore:
        break;
    }
    return meaning.keepFromBrowser;
  }

  void Present(SteadyTime now) {
    lastFrame_ = now;
    canvas_.Present(terminal_.screen, changes_);
  }

  // A frame at most at the display's rate, and only of a picture that changed: a fast world
  // draws many passes into one frame, as the display shows no more. Before a sleep until
  // `until`, a frame that falls due within it is shown at once: a burst of passes run ahead
  // then shows its picture as it sleeps, and the page wakes once a burst, not once more for the
  // frame.
  void PresentIfDue(SteadyTime now, SteadyTime until) {
    if (changes_.Pending() && lastFrame_ + kFrame <= std::max(now, until)) Present(now);
  }

  void Sleep(Span span) {
    drels_sleep(InMilliseconds(span));
    lastYield_ = WebNow();
  }

  // Sleeps until `end` on the steady clock, or until `done`. A picture that changed before the
  // wait is shown as soon as a frame is due, within the wait if it lasts that long.
  void SleepUntil(SteadyTime end, const std::function<bool()>& done) {
    for (;;) {
      StopWhenInterrupted();
      if (done()) return;
      const SteadyTime now = WebNow();
      PresentIfDue(now, end);
      if (now >= end) return;
      SteadyTime wake = end;
      if (changes_.Pending()) wake = std::min(wake, lastFrame_ + kFrame);
      Sleep(wake - now);
    }
  }

  void StopWhenInterrupted() {
    if (!interrupted_) return;
    interrupted_ = false;
    sound_.Clear();
    throw Stop{Stop::Then::EndProgram, kInterruptedStatus, std::string(kInterrupted)};
  }

  // The page's trace: the console's lines (through trace_) and the host's own (POLL, SOUND n).
  void Trace(const std::string& line) {
    if (tracing_) drels_trace(line.data(), static_cast<int>(line.size()));
  }

  Terminal terminal_;
  PictureChanges changes_{terminal_.screen};
  WebCanvas canvas_;
  WebAudio audio_;
  WebSound sound_;
  WebStore store_;
  bool tracing_;
  TraceWriter trace_;
  Unobserved untraced_;
  std::function<bool()> never_ = [] { return false; };
  bool interrupted_ = false;
  SteadyTime lastFrame_ = SteadyTime(-std::chrono::hours(24));
  SteadyTime lastYield_{};
  RunAhead runAhead_{kFrame};
  TuneCache tunes_;
};

}  // namespace

std::unique_ptr<WebHost> WebHost::Open(const std::string& programName) {
  return std::make_unique<BrowserPage>(programName);
}

}  // namespace drels
