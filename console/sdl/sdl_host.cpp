#include "console/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "console/kit/host_messages.h"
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

// SDL_Quit, when the host is gone.
struct SdlLibrary {
  SdlLibrary() = default;
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
  ~SdlLibrary() { SDL_Quit(); }
};

// SDL's own log lines (its disk audio driver's warnings, for one) are not the program's.
void SilenceSdlLog() {
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}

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
        interrupted_(screenSaver ? std::string() : InterruptedLine(name_)) {
    // The window system's own key events, for the state of each press (ServerKeyStateOf).
    if (readsKeys_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }

  CalendarDate Today() override { return clock_.Today(); }
  TextStore& Store() override { return store_; }

 private:
  SteadyTime Now() override { return SteadyClock::now(); }
  ClockReading ReadPlatformClocks() override { return clock_.Read(); }

  void HandleEvents() override {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  }

  void Present(SteadyTime now) override { video_->Present(terminal().screen, changes(), now); }
  SteadyTime NextFrameDue() const override { return video_->NextFrameDue(changes()); }

  // One sleep for the whole span, rounded up to SDL's whole milliseconds: a wait that ended
  // short of its end would sleep a second time for the rest, and every sleep is a wake-up.
  // It returns early when an event arrives, SIGINT and SIGTERM included (SignalWake).
  bool SleepFor(Span span) override {
    using std::chrono::milliseconds;
    if (span <= Span::zero()) return true;
    const auto ms = std::chrono::ceil<milliseconds>(span).count();
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<milliseconds::rep>(
                                             ms, std::numeric_limits<int>::max()))) != 0;
  }

  SoundDevice* Sound() override { return audio_.get(); }
  ProgramFileFacts ReadOwnProgramFile() override { return drels::ReadOwnProgramFile(); }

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
    terminal().keys.Push(keyText);  // a full buffer drops the key, as on a PC
  }

  SdlLibrary library_;  // first made, last gone
  std::unique_ptr<SignalWake> signals_;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<SdlAudio> audio_;
  std::string name_;
  bool readsKeys_;
  std::string interrupted_;  // the line that an interrupt prints, if any
  DirectoryStore store_;
  SystemClock clock_;
  SdlKeyboard keyboard_;
};

}  // namespace

std::unique_ptr<SdlHost> SdlHost::Open(const std::string& name, std::string& error) {
  SilenceSdlLog();
  std::unique_ptr<SignalWake> signals = SignalWake::Start();
  std::unique_ptr<SdlVideo> video;
  {
    const QuietStderr quiet;
    video = SdlVideo::Open(WindowTitle(name), error);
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
  if (!audio) SayNoSound(name, audioError);
  return std::make_unique<SdlDesktop>(std::move(signals), std::move(video), std::move(audio), name,
                                      false);
}

std::unique_ptr<SdlHost> SdlHost::OpenInWindow(unsigned long windowId, const std::string& name,
                                               std::string& error) {
  SilenceSdlLog();
  std::unique_ptr<SignalWake> signals = SignalWake::Start();
  std::unique_ptr<SdlVideo> video = SdlVideo::OpenInWindow(windowId, error);
  if (!video) {
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlDesktop>(std::move(signals), std::move(video), nullptr, name, true);
}

}  // namespace drels
