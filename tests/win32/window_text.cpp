// Prints the texts of the controls of the top-level window titled TITLE, one a line in UTF-8:
// what a message box says, which the X server's view of the window does not show. Exit status
// 1 when there is no such window.
//   window_text TITLE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL CALLBACK PrintText(HWND control, LPARAM) {
  wchar_t text[1024];
  const int length = GetWindowTextW(control, text, 1024);
  if (length <= 0) return TRUE;
  char utf8[4096];
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, sizeof utf8, nullptr,
                                       nullptr);
  std::printf("%.*s\n", size, utf8);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: window_text TITLE\n", stderr);
    return 1;
  }
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) {
    std::fprintf(stderr, "window_text: no window titled %ls\n", argv[1]);
    return 1;
  }
  EnumChildWindows(window, PrintText, 0);
  return 0;
}
