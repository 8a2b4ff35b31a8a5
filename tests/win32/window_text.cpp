// Prints the texts of the controls of every top-level window titled TITLE, one a line in UTF-8:
// what a message box or a dialog says, which the X server's view of the window does not show.
// With BUTTON, also clicks the first control of those windows whose text is BUTTON ("&Retry"),
// as a user's click would, whatever window has the focus. Exit status 1 when there is no such
// window or no such button.
//   window_text TITLE [BUTTON]
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
  std::wstring title;
  std::vector<HWND> windows;
};

std::wstring TextOf(HWND window) {
  wchar_t text[1024];
  const int length = GetWindowTextW(window, text, 1024);
  return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

BOOL CALLBACK Collect(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<Search*>(search);
  if (IsWindowVisible(window) && TextOf(window) == s->title) s->windows.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChildren(HWND control, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(control);
  return TRUE;
}

void Print(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
  }
  std::printf("%s\n", utf8.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: window_text TITLE [BUTTON]\n", stderr);
    return 1;
  }
  Search search{argv[1], {}};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  if (search.windows.empty()) {
    std::fprintf(stderr, "window_text: no window titled %ls\n", argv[1]);
    return 1;
  }
  HWND button = nullptr;
  for (HWND window : search.windows) {
    std::vector<HWND> children;
    EnumChildWindows(window, CollectChildren, reinterpret_cast<LPARAM>(&children));
    for (HWND control : children) {
      const std::wstring text = TextOf(control);
      if (text.empty()) continue;
      Print(text);
      if (argc == 3 && button == nullptr && text == argv[2] && IsWindowVisible(control) &&
          IsWindowEnabled(control)) {
        button = control;
      }
    }
  }
  if (argc == 3) {
    if (button == nullptr) {
      std::fprintf(stderr, "window_text: no button %ls in %ls\n", argv[2], argv[1]);
      return 1;
    }
    PostMessageW(button, BM_CLICK, 0, 0);
  }
  return 0;
}
