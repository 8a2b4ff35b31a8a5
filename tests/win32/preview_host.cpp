// Stands in for the Screen Saver settings: makes a small window, starts "SAVER /p HWND" in it,
// and says on stdout what it sees, step by step: the saver's window inside it, a picture that
// is not all black, a picture that moves; then closes its window, as the settings do when they
// close, and waits for the saver to end. Exit status 0 when every step passed; 1 with the step
// that failed.
//   preview_host SAVER.scr
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// The pixels of `window` as 32-bit values, row by row.
std::vector<std::uint32_t> PixelsOf(HWND window) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0);
  HDC source = GetDC(window);
  if (source == nullptr) return pixels;
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = p[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(window, source);
  return pixels;
}

std::size_t Lit(const std::vector<std::uint32_t>& pixels) {
  std::size_t lit = 0;
  for (std::uint32_t p : pixels) lit += p != 0 ? 1 : 0;
  return lit;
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
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION saver{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &saver)) {
    return Failed("the saver did not start");
  }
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
  std::vector<std::uint32_t> first;
  if (!WaitFor(30, [&] { return Lit(first = PixelsOf(preview)) > 0; })) {
    return Failed("the preview stayed black for 30 s");
  }
  std::printf("drawn: %zu of %d pixels lit\n", Lit(first), kWidth * kHeight);
  if (!WaitFor(30, [&] { return PixelsOf(preview) != first; })) {
    return Failed("the preview's picture did not move within 30 s");
  }
  std::printf("moving\n");

  DestroyWindow(window);
  Pump();
  if (WaitForSingleObject(saver.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(saver.hProcess, 1);
    return Failed("the saver still runs 10 s after its preview window went");
  }
  DWORD status = 1;
  GetExitCodeProcess(saver.hProcess, &status);
  std::printf("the saver ended with status %lu when its window went\n", status);
  std::fflush(stdout);
  return status == 0 ? 0 : Failed("the saver's status was not 0");
}
