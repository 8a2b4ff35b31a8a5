#include "console/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "console/stop.h"
#include "console/web/web_audio.h"
#include "console/web/web_canvas.h"
#include "console/web/web_clock.h"
#include "console/web/web_keys.h"
#include "console/web/web_storage.h"

// The page's side, in JavaScript.
// clang-format off
// Sleeps `ms` on the browser's timer, or until woken by a key.
EM_ASYNC_JS(void, drels_sleep, (double ms), {
  await new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      if (Module.drelsWake === done) Module.drelsWake = null;
      resolve();
    };
    const timer = setTimeout(done, ms);
    Module.drelsWake = done;
  });
});

EM_JS(void, drels_wake, (), {
  if (Module.drelsWake) Module.drelsWake();
});

// Tests and measurements watch the program through a function drelsTrace(line) of their own,
// installed before the page's scripts run; the page itself has none.
EM_JS(void, drels_program_ended, (int status), {
  if (typeof Module.onProgramEnd === "function") Module.onProgramEnd(status);
});

EM_JS(int, drels_trace_wanted, (), {
  return typeof globalThis.drelsTrace === "function" ? 1 : 0;
});

EM_JS(void, drels_trace, (const char* bytes, int length), {
  let line = "";
  for (let i = 0; i < length; ++i) line += String.fromCharCode(HEAPU8[bytes + i]);
  globalThis.drelsTrace(line);
});
// clang-format on

namespace drels {
namespace {

// Ctrl+Break and Ctrl+C end the program at once, as an interrupted program does.
constexpr int kInterruptedStatus = 130;

// Frames at most at the display's rate; and a program that computes without waiting (a world
// with its delay off) still gives the browser its thread this often, so keys arrive and the
// page stays alive.
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kYieldMs = 1000.0 / 30.0;

// A duration in milliseconds, held to [0, one day].
double Milliseconds(double seconds) {
  return std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, 86400.0) * 1000.0;
}

double TonesMs(std::span<const Tone> tones) {
  double seconds = 0;
  for (const Tone& tone : tones) {
    if (std::isfinite(tone.totalSeconds) && tone.totalSeconds > 0) seconds += tone.totalSeconds;
  }
  return Milliseconds(seconds);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

class BrowserPage final : public WebHost {
 public:
  BrowserPage(const std::string& programName, const std::string& fileName)
      : audio_(programName),
        file_(programName, fileName),
        fileName_(fileName),
        trace_(drels_trace_wanted() != 0) {
    file_.OfferDownload();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &KeyDown);
  }

  ~BrowserPage() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  }

  void Attach(const Screen& screen, KeyQueue& keys) override {
    screen_ = &screen;
    keys_ = &keys;
  }

  double TimeOfDay() override { return WebTimeOfDay(); }
  CalendarDate Today() override { return WebToday(); }

  void PumpEvents() override {
    Trace("POLL");
    const double now = WebSteadyMs();
    if (now - lastFrameMs_ >= kFrameMs) Present(now);
    if (now - lastYieldMs_ >= kYieldMs) Sleep(0);
    StopWhenInterrupted();
  }

  void PlayTones(std::span<const Tone> tones) override {
    const double end = WebSteadyMs() + TonesMs(tones);
    audio_.Play(tones);
    SleepUntil(end, false);
  }

  void Wait(double seconds, bool untilKey) override {
    SleepUntil(WebSteadyMs() + Milliseconds(seconds), untilKey);
  }

  bool StartProgramFile(std::string_view /*name*/, std::string& /*error*/) override {
    return true;  // the next world runs in this page, with the keys still waiting
  }

  void OnWorld(int number) override { Trace("WORLD " + std::to_string(number)); }
  void OnPlay(std::string_view music) override { Trace("PLAY " + Quoted(music)); }
  void OnPrint(int row, int column, int colour, std::string_view cp437) override {
    if (!trace_) return;
    Trace("PRINT " + std::to_string(row) + " " + std::to_string(column) + " " +
          std::to_string(colour) + " " + Quoted(cp437));
  }
  void OnAppend(std::string_view line) override {
    // The console has just written the line to its file; here it is kept where the page
    // finds it again after a reload.
    std::string error;
    if (!file_.Append(std::string(line) + "\r\n", error)) {
      throw Stop{Stop::Then::EndProgram, kFailedStatus,
                 "cannot keep " + fileName_ + " in this browser's storage: " + error};
    }
    Trace("APPEND " + Quoted(line));
  }
  void OnEnd() override { Trace("END"); }
  void ProgramEnded(int status) override {
    audio_.Stop();
    Present(WebSteadyMs());
    drels_program_ended(status);
  }
  void OnRun(std::string_view name) override { Trace("RUN " + Quoted(name)); }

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
        // A full buffer drops the key, as on a PC.
        if (keys_ != nullptr) keys_->Push(meaning.text);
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
    if (screen_ != nullptr) canvas_.Present(*screen_);
  }

  void Sleep(double ms) {
    drels_sleep(ms);
    lastYieldMs_ = WebSteadyMs();
  }

  // Sleeps until `endMs` on the steady clock, or, with `untilKey`, until a key waits in the
  // queue. The picture is brought up to date first: nothing changes it during the wait.
  void SleepUntil(double endMs, bool untilKey) {
    Present(WebSteadyMs());
    for (;;) {
      StopWhenInterrupted();
      if (untilKey && keys_ != nullptr && !keys_->Empty()) return;
      const double now = WebSteadyMs();
      if (now >= endMs) return;
      Sleep(endMs - now);
    }
  }

  void StopWhenInterrupted() {
    if (!interrupted_) return;
    interrupted_ = false;
    audio_.Stop();
    throw Stop{Stop::Then::EndProgram, kInterruptedStatus, "interrupted"};
  }

  void Trace(const std::string& line) {
    if (trace_) drels_trace(line.data(), static_cast<int>(line.size()));
  }

  WebCanvas canvas_;
  WebAudio audio_;
  WebStorageFile file_;
  std::string fileName_;
  bool trace_;
  const Screen* screen_ = nullptr;
  KeyQueue* keys_ = nullptr;
  bool interrupted_ = false;
  double lastFrameMs_ = -1e9;
  double lastYieldMs_ = 0;
};

}  // namespace

std::unique_ptr<WebHost> WebHost::Open(const std::string& programName,
                                       const std::string& fileName) {
  return std::make_unique<BrowserPage>(programName, fileName);
}

}  // namespace drels
