#include "console/win32/win32_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "console/kit/host_messages.h"
#include "console/stop.h"
#include "console/win32/win32_audio.h"
#include "console/win32/win32_file.h"
#include "console/win32/win32_keys.h"
#include "console/win32/win32_text.h"
#include "console/win32/win32_video.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace drels {
namespace {

constexpr wchar_t kWindowClass[] = L"DRELs";
// How far the mouse may move under a screen saver before it counts as moved: a pointer that
// trembles, or the one message Windows sends when the window appears, is no user.
constexpr int kMouseSlack = 4;
// From this long on, a sleep's time-out, in whole milliseconds, is close enough.
constexpr Span kLongSleep = std::chrono::milliseconds(50);

enum class Kind { Program, Saver, Preview };

// The event a console's Ctrl+C and Ctrl+Break set: named by the process, so that the handler,
// which Windows runs on a thread of its own, finds it without a variable of the program's.
std::wstring InterruptEventName() {
  return L"Local\\DRELs-interrupt-" + std::to_wstring(GetCurrentProcessId());
}

BOOL WINAPI OnConsoleControl(DWORD type) {
  if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, InterruptEventName().c_str())) {
    SetEvent(event);
    CloseHandle(event);
  }
  // Ctrl+C and Ctrl+Break are the program's to end; a console closed, a user logged off or the
  // system shut down end the process as Windows ends it.
  return type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// The wall clock's local time of day and date.
double LocalTimeOfDay() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return local.wHour * 3600.0 + local.wMinute * 60.0 + local.wSecond + local.wMilliseconds / 1000.0;
}

CalendarDate LocalDate() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return CalendarDate{local.wMonth, local.wDay, local.wYear};
}

// The running program's file, as GetModuleFileName names it; empty with the reason in `error`.
std::wstring ModulePath(std::string& error) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      error = SystemMessage(GetLastError());
      return {};
    }
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool RegisterWindowClass(WNDPROC procedure, std::string& error) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = nullptr;  // the window paints all of itself
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    error = "cannot make the window: " + SystemMessage(GetLastError());
    return false;
  }
  return true;
}

class Win32Desktop final : public Win32Host {
 public:
  Win32Desktop(Kind kind, std::string name, HWND parent)
      : kind_(kind),
        name_(std::move(name)),
        parent_(parent),
        interruptedLine_(kind == Kind::Program ? InterruptedLine(name_) : std::string()) {}

  ~Win32Desktop() override {
    audio_.reset();
    video_.reset();
    if (window_ != nullptr) {
      HWND window = window_;
      window_ = nullptr;
      DestroyWindow(window);
    }
    if (consoleHandler_) SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    if (timer_ != nullptr) CloseHandle(timer_);
    if (interrupt_ != nullptr) CloseHandle(interrupt_);
    if (finePeriod_) timeEndPeriod(1);
  }
  Win32Desktop(const Win32Desktop&) = delete;
  Win32Desktop& operator=(const Win32Desktop&) = delete;

  // Makes the window and what the waits sleep on; false with the reason in `error`.
  bool Start(std::string& error) {
    interrupt_ = CreateEventW(nullptr, TRUE, FALSE, InterruptEventName().c_str());
    consoleHandler_ = SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
    // A high-resolution timer where Windows has one (10, version 1803 on), so that the short
    // waits of a fast pace are as long as asked; else the ordinary one.
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
    if (timer_ == nullptr) timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    // Longer sleeps end by the wait's own time-out, to the millisecond.
    finePeriod_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    if (interrupt_ == nullptr || timer_ == nullptr) {
      error = "cannot make the events to wait on: " + SystemMessage(GetLastError());
      return false;
    }
    if (!RegisterWindowClass(&Win32Desktop::Procedure, error)) return false;
    const std::wstring title = WideOf(WindowTitle(name_));
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (kind_ == Kind::Preview) {
      RECT area{};
      GetClientRect(parent_, &area);
      window_ = CreateWindowExW(0, kWindowClass, title.c_str(), WS_CHILD | WS_VISIBLE, 0, 0,
                                area.right, area.bottom, parent_, nullptr, instance, this);
    } else {
      const DWORD exStyle = kind_ == Kind::Saver ? WS_EX_TOPMOST : 0;
      window_ = CreateWindowExW(exStyle, kWindowClass, title.c_str(), WS_POPUP, 0, 0, kScreenWidth,
                                kScreenHeight, nullptr, nullptr, instance, this);
    }
    if (window_ == nullptr) {
      const std::string why = SystemMessage(GetLastError());
      error = kind_ == Kind::Preview ? CannotDrawInWindow(why) : CannotOpenWindow(why);
      return false;
    }
    video_ = std::make_unique<Win32Video>(window_);
    if (kind_ != Kind::Preview) {
      video_->EnterFullScreen(true);
      SetForegroundWindow(window_);
      SetFocus(window_);
    }
    UpdateWindow(window_);
    return true;
  }

  // Tries the sound device: without one, silent with the same timing, and says so once.
  void OpenAudio() {
    std::string error;
    audio_ = WaveOut::Open(error);
    if (!audio_) SayNoSound(name_, error);
  }

  CalendarDate Today() override { return LocalDate(); }
  TextStore& Store() override { return store_; }

 private:
  SteadyTime Now() override { return SteadyClock::now(); }
  ClockReading ReadPlatformClocks() override {
    return ClockReading{std::chrono::duration<double>(Now().time_since_epoch()).count(),
                        LocalTimeOfDay()};
  }

  void Present(SteadyTime now) override { video_->Present(terminal().screen, changes(), now); }
  SteadyTime NextFrameDue() const override { return video_->NextFrameDue(changes()); }

  // Sleeps until a time-out, or for a short span on the waitable timer (whole milliseconds
  // would stretch the few of a fast pace), woken early by a message, Ctrl+C or the sound device.
  // Each call into the system is a round trip to the server under Wine: a long sleep makes
  // two, setting no timer.
  bool SleepFor(Span span) override {
    using Ticks = std::chrono::duration<LONGLONG, std::ratio<1, 10000000>>;  // 100 ns
    if (span <= Span::zero()) return true;
    LARGE_INTEGER due{};
    due.QuadPart = -std::chrono::ceil<Ticks>(span).count();  // relative
    HANDLE handles[3] = {interrupt_, timer_, audio_ ? audio_->Signal() : nullptr};
    DWORD count = audio_ ? 3 : 2;
    DWORD timeout = INFINITE;
    const bool longSleep = finePeriod_ && span >= kLongSleep;
    if (longSleep || !SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
      count = audio_ ? 2 : 1;
      handles[1] = handles[2];
      timeout = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(span).count());
    }
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(count, handles, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) interrupted_ = true;
    justWoke_ = true;
    // The timer, the sound device's signal and the time-out are no messages; Ctrl+C, the
    // messages that came and a failed wait are looked at.
    const bool timer = timeout == INFINITE && woken == WAIT_OBJECT_0 + 1;
    const bool sound = audio_ && woken == WAIT_OBJECT_0 + count - 1 && count > 1;
    return !(timer || sound || woken == WAIT_TIMEOUT);
  }

  SoundDevice* Sound() override { return audio_.get(); }

  ProgramFileFacts ReadOwnProgramFile() override {
    ProgramFileFacts facts;
    const std::wstring path = ModulePath(facts.unreadable);
    if (path.empty()) return facts;
    facts.path = Utf8Of(path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      facts.unreadable = SystemMessage(GetLastError());
    } else {
      facts.regular = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    return facts;
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Desktop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, w, l);
    return self->Handle(window, message, w, l);
  }

  // Only notes what happened: the program is left by an exception, which must not pass through
  // Windows' own frames, so HandleEvents throws once the message has been handled.
  LRESULT Handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_CLOSE:
        closed_ = true;
        return 0;
      case WM_DESTROY:
        if (window_ != nullptr) gone_ = true;  // not by us: the preview's parent went
        return 0;
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ACTIVATEAPP:
        // A screen saver ends when another program takes the focus, as Windows' own savers do:
        // the keys typed from then on are meant for that program, not for a window nobody sees.
        if (kind_ == Kind::Saver && w == FALSE) userActive_ = true;
        break;
      case WM_ENDSESSION:
        // Windows may end the process at any moment once this returns: the line is said now.
        if (w != 0 && !sessionEnds_) {
          sessionEnds_ = true;
          if (!interruptedLine_.empty()) {
            std::fprintf(stderr, "%s\n", interruptedLine_.c_str());
            std::fflush(stderr);
          }
        }
        return 0;
      case WM_SIZE:
        if (video_) video_->Resized();
        return 0;
      case WM_DPICHANGED:
        // Moved to a monitor of another pixel density: full screen covers that monitor; a window
        // takes the size Windows gives it there.
        if (video_ && kind_ != Kind::Preview) {
          if (video_->FullScreen()) {
            video_->EnterFullScreen(false);
          } else {
            const auto* suggested = reinterpret_cast<const RECT*>(l);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
          }
        }
        return 0;
      case WM_DISPLAYCHANGE:
        // The monitor's resolution changed: full screen covers it again.
        if (video_ && kind_ != Kind::Preview && video_->FullScreen()) {
          video_->EnterFullScreen(kind_ == Kind::Saver);
        }
        return 0;
      case WM_ERASEBKGND:
        return 1;  // the picture and its black border are painted whole
      case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        if (video_ && dc != nullptr) video_->Paint(dc, terminal().screen);
        EndPaint(window, &paint);
        return 0;
      }
      case WM_GETMINMAXINFO:
        if (video_ && kind_ == Kind::Program && !video_->FullScreen()) {
          auto* limits = reinterpret_cast<MINMAXINFO*>(l);
          const SIZE smallest = video_->SmallestWindow();
          limits->ptMinTrackSize = POINT{smallest.cx, smallest.cy};
        }
        return 0;
      case WM_SETCURSOR:
        // No pointer over the picture, as on every host.
        if (LOWORD(l) == HTCLIENT) {
          SetCursor(nullptr);
          return TRUE;
        }
        break;
      case WM_SYSCOMMAND:
        // Alt or F10 alone would open the window menu, and its loop would hold the world still.
        if ((w & 0xFFF0) == SC_KEYMENU) return 0;
        if (kind_ == Kind::Saver && ((w & 0xFFF0) == SC_SCREENSAVE)) return 0;
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (kind_ == Kind::Saver) {
          userActive_ = true;
          return 0;
        }
        if (kind_ == Kind::Program) {
          // Alt+F4 closes the window, as it does every window of the desktop.
          if (message == WM_SYSKEYDOWN && w == VK_F4) break;
          KeyDown(w, l);
          return 0;
        }
        break;
      case WM_CHAR:
        if (kind_ == Kind::Program) {
          const std::string_view text = keyboard_.Character(static_cast<unsigned>(w));
          if (!text.empty()) terminal().keys.Push(text);  // a full buffer drops it, as on a PC
        }
        return 0;
      case WM_SYSCHAR:
      case WM_DEADCHAR:
      case WM_SYSDEADCHAR:
        return 0;  // no menu, no beep
      case WM_MOUSEMOVE:
        if (kind_ == Kind::Saver) {
          const POINT at{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
          if (!mouseSeen_) {
            mouseSeen_ = true;
            mouseStart_ = at;
          } else if (std::abs(at.x - mouseStart_.x) > kMouseSlack ||
                     std::abs(at.y - mouseStart_.y) > kMouseSlack) {
            userActive_ = true;
          }
        }
        return 0;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_XBUTTONDOWN:
      case WM_MOUSEWHEEL:
        if (kind_ == Kind::Saver) userActive_ = true;
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
  }

  void KeyDown(WPARAM w, LPARAM l) {
    WindowsKeyDown down;
    down.virtualKey = static_cast<unsigned>(w);
    down.scanCode = static_cast<unsigned>((l >> 16) & 0xFF);
    down.extended = ((l >> 24) & 1) != 0;
    down.repeat = ((l >> 30) & 1) != 0;
    // The top bit marks a dead key; its character is no key's.
    const UINT character = MapVirtualKeyW(down.virtualKey, MAPVK_VK_TO_CHAR);
    if (character > 0 && character < 0x80) down.unshifted = static_cast<char>(character);
    down.shift = GetKeyState(VK_SHIFT) < 0;
    down.ctrl = GetKeyState(VK_CONTROL) < 0;
    down.alt = GetKeyState(VK_MENU) < 0 || ((l >> 29) & 1) != 0;
    down.numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    down.altGr = GetKeyState(VK_RMENU) < 0 && GetKeyState(VK_LCONTROL) < 0;
    const KeyMeaning meaning = keyboard_.KeyDown(down);
    switch (meaning.action) {
      case KeyAction::Key:
        terminal().keys.Push(meaning.text);
        break;
      case KeyAction::ToggleFullScreen:
        if (!down.repeat) video_->ToggleFullScreen();
        break;
      case KeyAction::Interrupt:
        interrupted_ = true;
        break;
      case KeyAction::TextInput:  // the WM_CHAR that follows brings it
      case KeyAction::Ignore:
        break;
    }
  }

  // Handles every message that waits, then ends the program if one of them asked for that.
  void HandleEvents() override {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        closed_ = true;
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Ctrl+C's event: a sleep notes it as it wakes; a loop that does not sleep looks at it here
    // (each look is a call into the system, which waking from a sleep has made already).
    if (!justWoke_ && WaitForSingleObject(interrupt_, 0) == WAIT_OBJECT_0) interrupted_ = true;
    justWoke_ = false;
    if (kind_ == Kind::Preview && !IsWindow(parent_)) gone_ = true;
    if (interrupted_ || sessionEnds_) {
      if (audio_) audio_->Stop();
      throw Stop{Stop::Then::EndProgram, kInterruptedStatus,
                 sessionEnds_ ? std::string() : interruptedLine_};
    }
    if (closed_ || gone_ || userActive_) {
      if (audio_) audio_->Stop();
      throw Stop{Stop::Then::EndProgram, 0, {}};
    }
  }

  Kind kind_;
  std::string name_;
  HWND parent_ = nullptr;        // the preview's
  std::string interruptedLine_;  // what an interrupt prints, if anything
  HWND window_ = nullptr;
  HANDLE interrupt_ = nullptr;
  bool finePeriod_ = false;  // the system's timers count milliseconds for us
  bool justWoke_ = false;    // SleepFor has seen what woke it, since the last HandleEvents
  HANDLE timer_ = nullptr;
  bool consoleHandler_ = false;
  std::unique_ptr<Win32Video> video_;
  std::unique_ptr<WaveOut> audio_;
  WindowsDirectoryStore store_;
  WindowsKeyboard keyboard_;
  // What the window's messages asked for, acted on by HandleEvents.
  bool closed_ = false;
  bool gone_ = false;
  bool sessionEnds_ = false;
  bool interrupted_ = false;
  bool userActive_ = false;
  bool mouseSeen_ = false;
  POINT mouseStart_{};
};

std::unique_ptr<Win32Host> Make(Kind kind, const std::string& name, HWND parent,
                                std::string& error) {
  auto host = std::make_unique<Win32Desktop>(kind, name, parent);
  if (!host->Start(error)) return nullptr;
  if (kind == Kind::Program) host->OpenAudio();
  return host;
}

}  // namespace

std::unique_ptr<Win32Host> Win32Host::Open(const std::string& name, std::string& error) {
  return Make(Kind::Program, name, nullptr, error);
}

std::unique_ptr<Win32Host> Win32Host::OpenSaver(const std::string& name, std::string& error) {
  return Make(Kind::Saver, name, nullptr, error);
}

std::unique_ptr<Win32Host> Win32Host::OpenPreview(HWND parent, const std::string& name,
                                                  std::string& error) {
  if (!IsWindow(parent)) {
    error = "no window " + std::to_string(reinterpret_cast<std::uintptr_t>(parent)) + " to draw in";
    return nullptr;
  }
  return Make(Kind::Preview, name, parent, error);
}

}  // namespace drels
