// The floor of a Windows program's waiting, for scripts/measure-windows.sh: a window that shows
// nothing and sleeps ten times a second in MsgWaitForMultipleObjectsEx for 100 ms, as a world at
// its start speed sleeps between its passes, handling the messages that come. What it costs
// (under Wine: its wake-ups, each sleep's round trips to the server) is what any program that
// waits that way must pay; the program's own figures are judged against it.
// clang-format off
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>
// clang-format on

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"DRELsWaitFloor";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"wait floor", WS_POPUP, 0, 0, 64, 64,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  timeBeginPeriod(1);
  for (;;) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return 0;
      DispatchMessageW(&message);
    }
  }
}
