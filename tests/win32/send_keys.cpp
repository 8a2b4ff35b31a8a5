// Presses keys in the program's window the way Windows' own input does: through SendInput, into
// the input queue of the foreground window, as the keyboard driver's keys arrive. The tests under
// Wine use it for the keys of their steps: a key that the X server hands to Wine can be let go
// by when the machine is loaded far beyond its cores (Wine's idea of the foreground window lags
// behind the X focus), and a step should fail only for what the program does. The way from the
// X keyboard to the window is the keyboard case's own subject, which keeps using X keys.
//   send_keys KEY...   KEY as xdotool names it: space, Return, F5, x, alt+F4, ctrl+Pause, ...
// Finds the visible top-level window whose title begins with "DRELs", makes it the foreground
// window (waiting up to 20 s for that), presses each key (modifiers down, the key down and up,
// modifiers up) and ends with status 0; with status 1 and a line on stderr when a key has no
// name here, there is no such window, or it does not become the foreground window.
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Named {
  const char* name;
  WORD key;
  bool extended;
};

// The keys the tests press, by xdotool's names. Ctrl+Pause is Windows' Ctrl+Break: the keyboard
// gives it as VK_CANCEL with the extended code 0x46.
constexpr Named kKeys[] = {
    {"space", VK_SPACE, false},     {"Return", VK_RETURN, false},     {"Tab", VK_TAB, false},
    {"Escape", VK_ESCAPE, false},   {"Delete", VK_DELETE, true},      {"Up", VK_UP, true},
    {"Down", VK_DOWN, true},        {"Left", VK_LEFT, true},          {"Right", VK_RIGHT, true},
    {"minus", VK_OEM_MINUS, false}, {"period", VK_OEM_PERIOD, false},
};

struct Key {
  WORD key = 0;
  bool extended = false;
  std::vector<WORD> modifiers;
};

bool KeyByName(const std::string& name, Key& key) {
  for (const Named& named : kKeys) {
    if (name == named.name) {
      key.key = named.key;
      key.extended = named.extended;
      return true;
    }
  }
  if (name.size() == 1 &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
    key.key = static_cast<WORD>(name[0] >= 'a' ? name[0] - 'a' + 'A' : name[0]);
    return true;
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    const int number = std::atoi(name.c_str() + 1);
    if (number < 1 || number > 12) return false;
    key.key = static_cast<WORD>(VK_F1 + number - 1);
    return true;
  }
  return false;
}

// "alt+F4": the modifiers, then the key.
bool Parse(std::string text, Key& key) {
  for (;;) {
    const std::size_t plus = text.find('+');
    if (plus == std::string::npos || plus + 1 == text.size()) break;
    const std::string modifier = text.substr(0, plus);
    if (modifier == "alt") {
      key.modifiers.push_back(VK_MENU);
    } else if (modifier == "ctrl") {
      key.modifiers.push_back(VK_CONTROL);
    } else if (modifier == "shift") {
      key.modifiers.push_back(VK_SHIFT);
    } else {
      return false;
    }
    text = text.substr(plus + 1);
  }
  const bool ctrl = !key.modifiers.empty() && key.modifiers.back() == VK_CONTROL;
  if (text == "Pause" && ctrl) {
    key.key = VK_CANCEL;
    key.extended = true;
    return true;
  }
  return KeyByName(text, key);
}

INPUT Input(WORD key, bool extended, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan =
      key == VK_CANCEL ? 0x46 : static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
  return input;
}

bool Press(const Key& key) {
  std::vector<INPUT> inputs;
  for (const WORD modifier : key.modifiers) inputs.push_back(Input(modifier, false, false));
  inputs.push_back(Input(key.key, key.extended, false));
  inputs.push_back(Input(key.key, key.extended, true));
  for (auto m = key.modifiers.rbegin(); m != key.modifiers.rend(); ++m) {
    inputs.push_back(Input(*m, false, true));
  }
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

BOOL CALLBACK Consider(HWND window, LPARAM found) {
  wchar_t title[64] = {};
  if (IsWindowVisible(window) && GetWindowTextW(window, title, 64) > 0 &&
      std::wcsncmp(title, L"DRELs", 5) == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND ProgramWindow() {
  HWND found = nullptr;
  EnumWindows(Consider, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Waits up to 20 s for the window to be found and to be the foreground window.
HWND ForegroundProgramWindow(const char*& missing) {
  const ULONGLONG end = GetTickCount64() + 20000;
  missing = "no visible window titled DRELs";
  do {
    if (const HWND window = ProgramWindow()) {
      if (GetForegroundWindow() == window) return window;
      missing = "the DRELs window did not become the foreground window";
      SetForegroundWindow(window);
    }
    Sleep(50);
  } while (GetTickCount64() < end);
  return nullptr;
}

}  // namespace

int main(int count, char** arguments) {
  std::vector<Key> keys;
  for (int i = 1; i < count; ++i) {
    Key key;
    if (!Parse(arguments[i], key)) {
      std::fprintf(stderr, "send_keys: no key named \"%s\"\n", arguments[i]);
      return 1;
    }
    keys.push_back(key);
  }
  const char* missing = nullptr;
  if (!ForegroundProgramWindow(missing)) {
    std::fprintf(stderr, "send_keys: %s within 20 s\n", missing);
    return 1;
  }
  for (const Key& key : keys) {
    if (!Press(key)) {
      std::fprintf(stderr, "send_keys: Windows took not all of the key's input\n");
      return 1;
    }
  }
  return 0;
}
