// Stands in for the Screen Saver settings: makes a small window, starts "SAVER /p HWND" in it,
// and says on stdout what it sees, step by step: the saver's window inside it, filling it; the
// saver's own word (DRELS_REPORT_FIRST_FRAME, on its stderr) that it has drawn a frame into it;
// then it closes its window, as the settings do when they close, and waits for the saver to
// end. Wine shows no drawing of one process in a window of another, so the picture itself is
// not looked at. Exit status 0 when every step passed; 1 with the step that failed.
//   preview_host SAVER.scr
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 152;  // the preview of Windows' own settings
constexpr int kHeight = 112;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcW(window, message, w, l);
}

void Pump() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Pumps messages for up to `seconds`, until `done`.
template <typename Done>
bool WaitFor(double seconds, Done done) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  while (GetTickCount64() < end) {
    Pump();
    if (done()) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return false;
}

// What the saver wrote to its stderr so far, taken from `pipe` without waiting.
void ReadSaid(HANDLE pipe, std::string& said) {
  DWORD waiting = 0;
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
    char buffer[512];
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) || got == 0) return;
    said.append(buffer, got);
  }
}

int Failed(const char* step) {
  std::printf("FAIL: %s\n", step);
  std::fflush(stdout);
  return 1;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count != 2) return Failed("usage: preview_host SAVER.scr");

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = L"PreviewHost";
  RegisterClassExW(&windowClass);
  RECT frame{0, 0, kWidth, kHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowExW(0, L"PreviewHost", L"Preview host",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return Failed("no window of its own");
  Pump();

  std::wstring command = L"\"" + std::wstring(args[1]) + L"\" /p " +
                         std::to_wstring(reinterpret_cast<std::uintptr_t>(window));
  // The saver's stderr comes back through a pipe; it says when it has drawn its first frame.
  SECURITY_ATTRIBUTES inherited{};
  inherited.nLength = sizeof inherited;
  inherited.bInheritHandle = TRUE;
  HANDLE fromSaver = nullptr;
  HANDLE toHere = nullptr;
  if (!CreatePipe(&fromSaver, &toHere, &inherited, 0)) return Failed("no pipe");
  SetHandleInformation(fromSaver, HANDLE_FLAG_INHERIT, 0);
  SetEnvironmentVariableW(L"DRELS_REPORT_FIRST_FRAME", L"1");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = toHere;
  startup.hStdError = toHere;
  PROCESS_INFORMATION saver{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &saver)) {
    return Failed("the saver did not start");
  }
  CloseHandle(toHere);
  std::string said;
  std::printf("started the saver in window %llu\n",
              static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));

  HWND preview = nullptr;
  if (!WaitFor(30, [&] { return (preview = GetWindow(window, GW_CHILD)) != nullptr; })) {
    return Failed("no window of the saver inside the preview within 30 s");
  }
  RECT inside{};
  GetClientRect(preview, &inside);
  std::printf("the saver's window fills %ldx%ld of %dx%d\n", inside.right, inside.bottom, kWidth,
              kHeight);
  if (inside.right != kWidth || inside.bottom != kHeight) {
    return Failed("the saver's window does not fill the preview");
  }
  if (!WaitFor(30, [&] {
        ReadSaid(fromSaver, said);
        return said.find("first frame at") != std::string::npos;
      })) {
    std::printf("the saver said: %s\n", said.c_str());
    return Failed("the saver drew no frame into the preview within 30 s");
  }
  std::printf("the saver drew its first frame into the preview\n");

  DestroyWindow(window);
  Pump();
  if (WaitForSingleObject(saver.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(saver.hProcess, 1);
    return Failed("the saver still runs 10 s after its preview window went");
  }
  DWORD status = 1;
  GetExitCodeProcess(saver.hProcess, &status);
  ReadSaid(fromSaver, said);
  std::printf("the saver said: %s", said.c_str());
  std::printf("the saver ended with status %lu when its window went\n", status);
  std::fflush(stdout);
  return status == 0 ? 0 : Failed("the saver's status was not 0");
}
