#include "console/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <thread>

#include "console/kit/changed_rects.h"
#include "console/kit/square_wave.h"
#include "console/kit/wait_loop.h"
#include "console/posix/append_file.h"
#include "console/posix/program_file.h"
#include "console/posix/quiet_stderr.h"
#include "console/posix/system_clock.h"
#include "console/sdl/sdl_audio.h"
#include "console/sdl/sdl_keys.h"
#include "console/sdl/sdl_video.h"
#include "console/sdl/server_keys.h"
#include "console/sdl/signal_wake.h"
#include "console/stop.h"

namespace drels {
namespace {

using Clock = std::chrono::steady_clock;

// A tune whose samples the device has not taken this long after its end is given up, so a
// stalled audio device cannot hold the program still.
constexpr auto kAudioGrace = std::chrono::seconds(1);
// The shortest sleep while the device takes a tune's last samples.
constexpr auto kShortestDrainSleep = std::chrono::milliseconds(2);
// How often reading the clock also handles the window's events.
constexpr double kEventsEverySeconds = 0.005;

// A duration in seconds, held to [0, one day] so that no value can overflow the clock's type.
Clock::duration Seconds(double seconds) {
  const double held = std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, 86400.0);
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(held));
}

// SDL_Quit, when the host is gone.
struct SdlLibrary {
  SdlLibrary() = default;
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
  ~SdlLibrary() { SDL_Quit(); }
};

class SdlDesktop final : public SdlHost {
 public:
  // `name` is the program's, before its messages. A screen saver reads no keys and says
  // nothing when stopped: its daemon stops it as a rule (SIGTERM), and keeps its stderr.
  SdlDesktop(std::unique_ptr<SignalWake> signals, std::unique_ptr<SdlVideo> video,
             std::unique_ptr<SdlAudio> audio, std::string name, bool screenSaver)
      : signals_(std::move(signals)),
        video_(std::move(video)),
        audio_(std::move(audio)),
        name_(std::move(name)),
        readsKeys_(!screenSaver),
        interrupted_(screenSaver ? std::string() : name_ + ": interrupted") {
    // The window system's own key events, for the state of each press (ServerKeyStateOf).
    if (readsKeys_ && video_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }

  Terminal& terminal() override { return terminal_; }

  // A loop that only reads the clock (the calibration of the pass delay) must still end at once
  // on the close button, a signal or Ctrl+C: every few milliseconds a clock reading also
  // handles the window's events. Between those it costs one comparison.
  ClockReading ReadClocks() override {
    const ClockReading now = clock_.Read();
    if (now.steadySeconds - lastEvents_ >= kEventsEverySeconds) {
      lastEvents_ = now.steadySeconds;
      HandleEvents();
    }
    return now;
  }
  CalendarDate Today() override { return clock_.Today(); }

  void PumpEvents() override {
    if (audio_) audio_->CloseIfDue(Clock::now());
    if (!video_) return;
    HandleEvents();
    video_->Present(terminal_.screen, changes_, Clock::now());
  }

  void PlayTune(const Tune& tune) override {
    const Clock::time_point end = Clock::now() + Seconds(tune.Seconds());
    const bool sounding = audio_ && audio_->Queue(TuneSamples(tune));
    WaitUntil(end, [] { return false; });
    if (sounding) {
      // The device takes what is still queued at its own pace: sleep as long as that lasts,
      // rather than asking every few milliseconds.
      const Clock::time_point giveUp = end + kAudioGrace;
      while (!audio_->Drained() && Clock::now() < giveUp) {
        const Clock::duration rest =
            std::max<Clock::duration>(audio_->Queued(), kShortestDrainSleep);
        WaitUntil(std::min(giveUp, Clock::now() + rest), [] { return false; });
      }
      audio_->Finish(Clock::now());
    }
  }

  void Wait(double seconds, bool untilKey) override {
    const Clock::time_point end = Clock::now() + Seconds(seconds);
    WaitUntil(end, [this, untilKey] { return untilKey && !terminal_.keys.Empty(); });
  }

  TextStore& Store() override { return store_; }

  bool StartProgramFile(std::string_view /*name*/, std::string& error) override {
    // The next world is this very program started anew, whatever name the build gives it (a
    // file of that name in the current directory could be anything), and it must still be
    // there. It runs in this process from a fresh world, so that what a PC keeps across such
    // a start stays too: the keys waiting in the buffer, and the window as the user left it.
    return !OwnProgramFile(error).empty();
  }

 private:
  void HandleEvents() {
    if (!video_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  }

  [[noreturn]] void Interrupt() {
    if (audio_) audio_->Clear();
    throw Stop{Stop::Then::EndProgram, kInterruptedStatus, interrupted_};
  }

  // A window of another program destroyed under us ends the program as the close button of
  // its own window does, with status 0 and a line that says so: its owner is done with it.
  // Any other X error ends it as a failure.
  void EndIfWindowLost(const SDL_Event& event) {
    std::string why;
    switch (video_->Lost(event, why)) {
      case X11Loss::Kept:
        return;
      case X11Loss::Gone:
        throw Stop{Stop::Then::EndProgram, 0, name_ + ": " + why + "; ending"};
      case X11Loss::Failed:
        throw Stop{Stop::Then::EndProgram, kFailedStatus, name_ + ": " + why};
    }
  }

  void HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_SYSWMEVENT && readsKeys_) {
      // Not an event of its own: it comes before SDL's event of the same press, or between a
      // key-down and its text input when an input method sends the text.
      if (event.syswm.msg != nullptr)
        keyboard_.WindowSystemEvent(ServerKeyStateOf(*event.syswm.msg));
      return;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_TEXTINPUT) keyboard_.OtherEvent();
    switch (event.type) {
      case SDL_QUIT:  // a signal (SIGINT, SIGTERM); the close button comes first as a window event
        Interrupt();
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          if (audio_) audio_->Clear();
          throw Stop{Stop::Then::EndProgram, 0, {}};
        }
        video_->Redraw();  // exposed, resized, restored: draw it again
        break;
      case SDL_SYSWMEVENT:  // a screen saver's: the window of another program that it draws in
      case SDL_USEREVENT:   // an X error
        EndIfWindowLost(event);
        break;
      case SDL_KEYDOWN:
        if (readsKeys_) HandleKeyDown(event.key);
        break;
      case SDL_TEXTINPUT:
        if (!readsKeys_) break;
        for (const std::string& text : keyboard_.TextInput(event.text.text)) Push(text);
        break;
      default:
        break;
    }
  }

  void HandleKeyDown(const SDL_KeyboardEvent& key) {
    const KeyMeaning meaning = keyboard_.KeyDown(key.keysym.sym, key.keysym.mod);
    switch (meaning.action) {
      case KeyAction::Key:
        Push(meaning.text);
        break;
      case KeyAction::ToggleFullScreen:
        if (key.repeat == 0) video_->ToggleFullScreen();
        break;
      case KeyAction::Interrupt:
        Interrupt();
      case KeyAction::TextInput:  // the text input event that follows brings it
      case KeyAction::Ignore:
        break;
    }
  }

  void Push(std::string_view keyText) {
    terminal_.keys.Push(keyText);  // a full buffer drops the key, as on a PC
  }

  // Sleeps until `end` or until `done`, handling events and showing changed frames meanwhile.
  // It wakes for events and for the next frame that is due; otherwise it sleeps, so a long
  // wait costs next to no processor time.
  void WaitUntil(Clock::time_point end, const std::function<bool()>& done) {
    SleepUntil(
        end, done, [this] { PumpEvents(); }, [] { return Clock::now(); },
        [this] {
          Clock::time_point wake = Clock::time_point::max();
          if (video_) wake = std::min(wake, video_->NextFrameDue(changes_));
          if (audio_) wake = std::min(wake, audio_->CloseDue());
          return wake;
        },
        [this](Clock::duration span) { SleepFor(span); });
  }

  // One sleep for the whole span, rounded up to SDL's whole milliseconds: a wait that ended
  // short of its end would sleep a second time for the rest, and every sleep is a wake-up.
  void SleepFor(Clock::duration span) {
    using std::chrono::milliseconds;
    if (span <= Clock::duration::zero()) return;
    if (!video_) {
      std::this_thread::sleep_for(span);
      return;
    }
    const auto ms = std::chrono::ceil<milliseconds>(span).count();
    // Returns early when an event arrives, SIGINT and SIGTERM included (SignalWake).
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<milliseconds::rep>(
                                      ms, std::numeric_limits<int>::max())));
  }

  SdlLibrary library_;  // first made, last gone
  std::unique_ptr<SignalWake> signals_;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<SdlAudio> audio_;
  std::string name_;
  bool readsKeys_;
  std::string interrupted_;  // the line that an interrupt prints, if any
  Terminal terminal_;
  PictureChanges changes_{terminal_.screen};
  DirectoryStore store_;
  SystemClock clock_;
  SdlKeyboard keyboard_;
  double lastEvents_ = 0;  // the steady clock when a clock reading last handled events
};

}  // namespace

std::unique_ptr<SdlHost> SdlHost::Open(const std::string& name, std::string& error) {
  // SDL's own log lines (its disk audio driver's warnings, for one) are not the program's.
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  std::unique_ptr<SignalWake> signals = SignalWake::Start();
  std::unique_ptr<SdlVideo> video;
  {
    const QuietStderr quiet;
    video = SdlVideo::Open("DRELs (" + name + ")", error);
  }
  if (!video) {
    SDL_Quit();
    return nullptr;
  }
  std::string audioError;
  std::unique_ptr<SdlAudio> audio;
  {
    const QuietStderr quiet;
    audio = SdlAudio::Open(audioError);
  }
  if (!audio) {
    std::fprintf(stderr, "%s: no sound (%s); running silent\n", name.c_str(), audioError.c_str());
  }
  return std::make_unique<SdlDesktop>(std::move(signals), std::move(video), std::move(audio), name,
                                      false);
}

std::unique_ptr<SdlHost> SdlHost::OpenInWindow(unsigned long windowId, const std::string& name,
                                               std::string& error) {
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  std::unique_ptr<SignalWake> signals = SignalWake::Start();
  std::unique_ptr<SdlVideo> video = SdlVideo::OpenInWindow(windowId, error);
  if (!video) {
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlDesktop>(std::move(signals), std::move(video), nullptr, name, true);
}

}  // namespace drels
