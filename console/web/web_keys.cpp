#include "console/web/web_keys.h"

#include <array>
#include <utility>

namespace drels {
namespace {

struct CodeName {
  std::string_view code;
  PcKey key;
};

constexpr std::array<CodeName, 39> kCodes = {{
    {"F1", PcKey::F1},
    {"F2", PcKey::F2},
    {"F3", PcKey::F3},
    {"F4", PcKey::F4},
    {"F5", PcKey::F5},
    {"F6", PcKey::F6},
    {"F7", PcKey::F7},
    {"F8", PcKey::F8},
    {"F9", PcKey::F9},
    {"F10", PcKey::F10},
    {"F11", PcKey::F11},
    {"F12", PcKey::F12},
    {"Enter", PcKey::Enter},
    {"NumpadEnter", PcKey::KeypadEnter},
    {"Escape", PcKey::Escape},
    {"Tab", PcKey::Tab},
    {"Backspace", PcKey::Backspace},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"Home", PcKey::Home},
    {"End", PcKey::End},
    {"PageUp", PcKey::PageUp},
    {"PageDown", PcKey::PageDown},
    {"ArrowUp", PcKey::Up},
    {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"Pause", PcKey::Break},
    {"Numpad0", PcKey::Keypad0},
    {"Numpad1", PcKey::Keypad1},
    {"Numpad2", PcKey::Keypad2},
    {"Numpad3", PcKey::Keypad3},
    {"Numpad4", PcKey::Keypad4},
    {"Numpad5", PcKey::Keypad5},
    {"Numpad6", PcKey::Keypad6},
    {"Numpad7", PcKey::Keypad7},
    {"Numpad8", PcKey::Keypad8},
    {"Numpad9", PcKey::Keypad9},
    {"NumpadDecimal", PcKey::KeypadPeriod},
}};

bool IsKeypad(PcKey key) {
  return key >= PcKey::Keypad0 && key <= PcKey::KeypadPeriod;
}

bool IsLetter(char c) {
  return c >= 'a' && c <= 'z';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The printable character a key types, or 0: one character of code page 437's ASCII part.
char Printable(std::string_view key) {
  if (key.size() != 1) return 0;
  const auto c = static_cast<unsigned char>(key[0]);
  return c >= 0x20 && c < 0x7f ? key[0] : 0;
}

PcKeyPress PressOf(const BrowserKeyDown& down) {
  PcKeyPress press;
  press.modifiers = {down.shift, down.ctrl, down.alt, false};
  for (const CodeName& c : kCodes) {
    if (c.code == down.code) {
      press.key = c.key;
      break;
    }
  }
  if (press.key != PcKey::Other) {
    if (IsKeypad(press.key)) {
      // The browser has already applied Num Lock (and Shift, which turns it around while held):
      // the key is a digit or a decimal sign exactly when the keypad types.
      const bool types = Printable(down.key) != 0;
      press.modifiers.numLock = types != down.shift;
    }
    return press;
  }
  // A letter as this layout places it, else as the physical key; a digit of the top row.
  const char typed = Lower(Printable(down.key));
  if (IsLetter(typed)) {
    press.key = PcKey::Letter;
    press.character = typed;
  } else if (down.code.size() == 4 && down.code.starts_with("Key") &&
             IsLetter(Lower(down.code[3]))) {
    press.key = PcKey::Letter;
    press.character = Lower(down.code[3]);
  } else if (down.code.size() == 6 && down.code.starts_with("Digit")) {
    press.key = PcKey::Digit;
    press.character = down.code[5];
  }
  return press;
}

bool TypesACharacter(PcKey key) {
  return key == PcKey::Letter || key == PcKey::Digit || key == PcKey::Other;
}

}  // namespace

WebKeyMeaning ReadBrowserKey(const BrowserKeyDown& down) {
  if (down.meta) return {};
  const PcKeyPress press = PressOf(down);
  const KeyMeaning meaning = ReadPcKey(press);
  WebKeyMeaning web;
  web.action = meaning.action;
  if (meaning.action == KeyAction::Key) web.text = std::string(meaning.text);
  if (meaning.action == KeyAction::TextInput) {
    const char c = Printable(down.key);
    if (c == 0) {
      web.action = KeyAction::Ignore;  // a dead key, a character outside ASCII, a lone Shift
    } else {
      web.action = KeyAction::Key;
      web.text = std::string(1, c);
    }
  }
  const bool browserShortcut = TypesACharacter(press.key) && (down.ctrl || down.alt);
  web.keepFromBrowser = web.action != KeyAction::Ignore && !browserShortcut;
  return web;
}

}  // namespace drels
