#include "console/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/kit/changed_rects.h"
#include "console/kit/run_ahead.h"
#include "console/kit/square_wave.h"
#include "console/kit/trace.h"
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
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kYieldMs = 1000.0 / 30.0;
// A tune whose end the audio's clock has not reached this long after the tune's length is given
// up, so that a stalled audio context cannot hold the program still.
constexpr double kAudioGraceMs = 1000.0;

// A duration in milliseconds, held to [0, one day].
double Milliseconds(double seconds) {
  return std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, 86400.0) * 1000.0;
}

class BrowserPage final : public WebHost {
 public:
  explicit BrowserPage(const std::string& programName)
      : audio_(programName),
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
    const double now = WebSteadyMs();
    // In a burst of passes run ahead, the frame comes when the burst sleeps, with its last pass.
    if (!runAhead_.IsAhead(now)) PresentIfDue(now);
    if (now - lastYieldMs_ >= kYieldMs) Sleep(0);
    StopWhenInterrupted();
  }

  void PlayTune(const Tune& tune) override {
    // A tune sounds in step with the picture: not before the clock has caught up with the
    // passes run ahead.
    SleepUntil(runAhead_.WaitEnd(WebSteadyMs(), 0), false);
    const double endMs = WebSteadyMs() + Milliseconds(tune.Seconds());
    const std::vector<std::int16_t> samples = TuneSamples(tune);
    const double audioEnd = audio_.Play(samples);
    if (audioEnd >= 0) Trace("SOUND " + std::to_string(samples.size()));
    SleepUntil(endMs, false);
    if (audioEnd < 0) return;
    // The tune has sounded when its last sample has left the speakers: the audio's clock runs
    // behind the steady one by as long as the context took to start the tune (its buffers, a
    // resume), and the output adds its own latency on top.
    const double giveUpMs = endMs + kAudioGraceMs;
    for (;;) {
      StopWhenInterrupted();
      const double heardMs = audio_.HeardAt(audioEnd);
      const double now = WebSteadyMs();
      if (heardMs < 0 || now >= heardMs || now >= giveUpMs) return;
      Sleep(std::min(heardMs, giveUpMs) - now);
    }
  }

  // A world's short waits between its passes run ahead (see RunAhead): at its fastest the
  // world waits 2 ms a pass, and each sleep, a task of the browser's, costs it several times
  // the pass itself.
  void Wait(double seconds, bool untilKey) override {
    const double now = WebSteadyMs();
    const double end = runAhead_.WaitEnd(now, Milliseconds(seconds));
    if (end > now) {
      SleepUntil(end, untilKey);
    } else {
      StopWhenInterrupted();
    }
  }

  TextStore& Store() override { return store_; }

  bool StartProgramFile(std::string_view /*name*/, std::string& /*error*/) override {
    return true;  // the next world runs in this page, with the keys still waiting
  }

  void ProgramEnded(int status) override {
    audio_.Stop();
    Present(WebSteadyMs());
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

  void Present(double now) {
    lastFrameMs_ = now;
    canvas_.Present(terminal_.screen, changes_);
  }

  // A frame at most at the display's rate, and only of a picture that changed: a fast world
  // draws many passes into one frame, as the display shows no more.
  void PresentIfDue(double now) {
    if (changes_.Pending() && now - lastFrameMs_ >= kFrameMs) Present(now);
  }

  void Sleep(double ms) {
    drels_sleep(ms);
    lastYieldMs_ = WebSteadyMs();
  }

  // Sleeps until `endMs` on the steady clock, or, with `untilKey`, until a key waits in the
  // buffer. A picture that changed before the wait is shown as soon as a frame is due, within
  // the wait if it lasts that long.
  void SleepUntil(double endMs, bool untilKey) {
    for (;;) {
      StopWhenInterrupted();
      if (untilKey && !terminal_.keys.Empty()) return;
      const double now = WebSteadyMs();
      PresentIfDue(now);
      if (now >= endMs) return;
      double wakeMs = endMs;
      if (changes_.Pending()) wakeMs = std::min(wakeMs, lastFrameMs_ + kFrameMs);
      Sleep(wakeMs - now);
    }
  }

  void StopWhenInterrupted() {
    if (!interrupted_) return;
    interrupted_ = false;
    audio_.Stop();
    throw Stop{Stop::Then::EndProgram, kInterruptedStatus, "interrupted"};
  }

  // The page's trace: the console's lines (through trace_) and the host's own (POLL, SOUND n).
  void Trace(const std::string& line) {
    if (tracing_) drels_trace(line.data(), static_cast<int>(line.size()));
  }

  Terminal terminal_;
  PictureChanges changes_{terminal_.screen};
  WebCanvas canvas_;
  WebAudio audio_;
  WebStore store_;
  bool tracing_;
  TraceWriter trace_;
  Unobserved untraced_;
  bool interrupted_ = false;
  double lastFrameMs_ = -1e9;
  double lastYieldMs_ = 0;
  RunAhead runAhead_{kFrameMs};
};

}  // namespace

std::unique_ptr<WebHost> WebHost::Open(const std::string& programName) {
  return std::make_unique<BrowserPage>(programName);
}

}  // namespace drels
