#include "console/x11/x11_host.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "console/posix/append_file.h"
#include "console/posix/program_file.h"
#include "console/posix/system_clock.h"
#include "console/stop.h"
#include "console/x11/ending_signals.h"
#include "console/x11/saver_window.h"
#include "console/x11/window_picture.h"

namespace drels {
namespace {

class X11Saver final : public X11Host {
 public:
  X11Saver(std::unique_ptr<EndingSignals> signals, std::unique_ptr<SaverWindow> window,
           std::unique_ptr<WindowPicture> picture, std::string name)
      : signals_(std::move(signals)),
        window_(std::move(window)),
        picture_(std::move(picture)),
        name_(std::move(name)) {}

  CalendarDate Today() override { return clock_.Today(); }
  TextStore& Store() override { return store_; }

 private:
  SteadyTime Now() override { return SteadyClock::now(); }
  // The first picture goes to the window as soon as the program has drawn it, even in the
  // middle of a loop that only reads the clock (a world's one-second calibration begins right
  // after the title is drawn): at the first clock reading after it.
  ClockReading ReadPlatformClocks() override {
    if (!contentShown_ && changes().Pending()) Present(Now());
    return clock_.Read();
  }

  // Looks at the signals and the connection without waiting, and reads the connection only when
  // the server has sent something.
  void HandleEvents() override {
    pollfd fds[2] = {{window_->Fd(), POLLIN, 0}, {signals_->Fd(), POLLIN, 0}};
    if (poll(fds, 2, 0) < 0) fds[0].revents = fds[1].revents = 0;
    if (fds[1].revents != 0 && signals_->Came()) {
      throw Stop{Stop::Then::EndProgram, kInterruptedStatus, {}};
    }
    // A connection that broke reads as readable: Xlib finds it so and the process ends with
    // its line (X11Errors).
    const bool readable = fds[0].revents != 0;
    if (readable || window_->Held()) Act(window_->Read(readable));
  }

  void Act(const WindowNews& news) {
    switch (news.loss) {
      case WindowNews::Loss::Kept:
        break;
      case WindowNews::Loss::Gone:
        // Its owner is done with it: as the close button of a window of our own, status 0.
        throw Stop{Stop::Then::EndProgram, 0, name_ + ": " + news.why + "; ending"};
      case WindowNews::Loss::Failed:
        throw Stop{Stop::Then::EndProgram, kFailedStatus, name_ + ": " + news.why};
    }
    if (news.resized) {
      picture_->Resize(window_->attributes().width, window_->attributes().height);
    } else if (news.redraw) {
      picture_->Redraw();
    }
  }

  void Present(SteadyTime now) override {
    if (picture_->Present(terminal().screen, changes(), now)) contentShown_ = true;
  }
  SteadyTime NextFrameDue() const override { return picture_->NextFrameDue(changes()); }

  // One sleep for the whole span, woken early by the server or a signal: true when one of them
  // ended it.
  bool SleepFor(Span span) override {
    if (span <= Span::zero() || window_->Held()) return true;
    const auto ns = std::chrono::ceil<std::chrono::nanoseconds>(span).count();
    const timespec timeout{static_cast<std::time_t>(ns / 1000000000),
                           static_cast<long>(ns % 1000000000)};
    pollfd fds[2] = {{window_->Fd(), POLLIN, 0}, {signals_->Fd(), POLLIN, 0}};
    return ppoll(fds, 2, &timeout, nullptr) != 0;
  }

  SoundDevice* Sound() override { return nullptr; }
  ProgramFileFacts ReadOwnProgramFile() override { return drels::ReadOwnProgramFile(); }

  std::unique_ptr<EndingSignals> signals_;
  std::unique_ptr<SaverWindow> window_;
  std::unique_ptr<WindowPicture> picture_;  // after the window: gone while the display is open
  std::string name_;
  bool contentShown_ = false;
  DirectoryStore store_;
  SystemClock clock_;
};

}  // namespace

std::unique_ptr<X11Host> X11Host::Open(unsigned long windowId, const std::string& name,
                                       std::string& error) {
  // A write to a connection that the server has closed fails and Xlib says so (X11Errors),
  // instead of the signal ending the process without a word.
  signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<EndingSignals> signals = EndingSignals::Start(error);
  if (!signals) return nullptr;
  std::unique_ptr<SaverWindow> window = SaverWindow::Open(windowId, name, error);
  if (!window) return nullptr;
  std::unique_ptr<WindowPicture> picture =
      WindowPicture::For(window->display(), window->window(), window->attributes(), error);
  if (!picture) return nullptr;
  return std::make_unique<X11Saver>(std::move(signals), std::move(window), std::move(picture),
                                    name);
}

}  // namespace drels
