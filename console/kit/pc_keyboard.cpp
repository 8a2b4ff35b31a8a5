#include "console/kit/pc_keyboard.h"

#include <array>

namespace drels {
namespace {

// Every key text is one of these: a control character, or NUL and a scan code.
constexpr std::array<std::array<char, 1>, 128> kControl = [] {
  std::array<std::array<char, 1>, 128> texts{};
  for (int c = 0; c < 128; ++c) texts[c][0] = static_cast<char>(c);
  return texts;
}();
constexpr std::array<std::array<char, 2>, 256> kExtended = [] {
  std::array<std::array<char, 2>, 256> texts{};
  for (int code = 0; code < 256; ++code) texts[code] = {'\0', static_cast<char>(code)};
  return texts;
}();

KeyMeaning Control(int c) {
  return {KeyAction::Key, std::string_view(kControl[c].data(), 1)};
}
KeyMeaning Extended(int code) {
  return {KeyAction::Key, std::string_view(kExtended[code].data(), 2)};
}
// 0 in a table below: the PC gives nothing for that combination.
KeyMeaning ExtendedOrNothing(int code) {
  return code == 0 ? KeyMeaning{} : Extended(code);
}

// Scan codes by the key's form: plain, Shift, Ctrl, Alt.
struct Codes {
  int plain, shift, ctrl, alt;
};

constexpr std::array<Codes, 12> kFunction = {{
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
}};

// The cursor and editing keys, from Insert to Right in the order of PcKey; Shift leaves them.
constexpr std::array<Codes, 10> kCursor = {{
    {82, 82, 146, 162},  // Insert
    {83, 83, 147, 163},  // Delete
    {71, 71, 119, 151},  // Home
    {79, 79, 117, 159},  // End
    {73, 73, 132, 153},  // Page Up
    {81, 81, 118, 161},  // Page Down
    {72, 72, 141, 152},  // Up
    {80, 80, 145, 160},  // Down
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
}};

// The keypad's keys 0 to 9 and "." with Num Lock off, as the cursor key each one carries.
constexpr std::array<PcKey, 11> kKeypadCursor = {
    PcKey::Insert, PcKey::End,  PcKey::Down, PcKey::PageDown, PcKey::Left,   PcKey{},
    PcKey::Right,  PcKey::Home, PcKey::Up,   PcKey::PageUp,   PcKey::Delete,
};
constexpr Codes kKeypadCentre = {76, 76, 143, 0};  // the keypad's 5 with Num Lock off

// Alt with a letter gives the letter key's scan code.
constexpr std::array<int, 26> kAltLetter = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a to m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n to z
};

KeyMeaning ByForm(const Codes& codes, const PcModifiers& m) {
  if (m.alt) return ExtendedOrNothing(codes.alt);
  if (m.ctrl) return ExtendedOrNothing(codes.ctrl);
  return ExtendedOrNothing(m.shift ? codes.shift : codes.plain);
}

int Index(PcKey key, PcKey first) {
  return static_cast<int>(key) - static_cast<int>(first);
}

bool Between(PcKey key, PcKey first, PcKey last) {
  return Index(key, first) >= 0 && Index(last, key) >= 0;
}

KeyMeaning Keypad(PcKey key, const PcModifiers& m) {
  // Shift turns Num Lock around while it is held, as on a PC. Alt with the keypad's digits
  // composes a character code on a PC, which this keyboard does not do.
  if (m.alt) return {};
  if (m.numLock != m.shift && !m.ctrl) return {KeyAction::TextInput, {}};
  const PcKey cursor = kKeypadCursor[Index(key, PcKey::Keypad0)];
  PcModifiers plain = m;
  plain.shift = false;
  if (key == PcKey::Keypad5) return ByForm(kKeypadCentre, plain);
  return ByForm(kCursor[Index(cursor, PcKey::Insert)], plain);
}

KeyMeaning Letter(char c, const PcModifiers& m) {
  if (c < 'a' || c > 'z') return {KeyAction::TextInput, {}};
  if (m.ctrl && m.alt) return {};
  if (m.ctrl) {
    if (c == 'c') return {KeyAction::Interrupt, {}};
    return Control(c - 'a' + 1);
  }
  if (m.alt) return Extended(kAltLetter[c - 'a']);
  return {KeyAction::TextInput, {}};
}

KeyMeaning Digit(char c, const PcModifiers& m) {
  if (c < '0' || c > '9') return {KeyAction::TextInput, {}};
  if (m.ctrl && m.alt) return {};
  if (m.ctrl) {
    // Only two digit keys have a Ctrl form, those that carry @ and ^ on a US keyboard: Ctrl+@
    // is NUL, which the PC reports as NUL and the key's scan code (3), and Ctrl+^ is 30.
    if (c == '2') return Extended(3);
    if (c == '6') return Control(30);
    return {};
  }
  if (m.alt) return Extended(c == '0' ? 129 : 120 + (c - '1'));
  return {KeyAction::TextInput, {}};
}

// A key text in the table below: a character, NUL and a scan code (Nul), or nothing.
constexpr int kNothing = -1;
constexpr int Nul(int code) {
  return 256 + code;
}
KeyMeaning TextOf(int code) {
  if (code == kNothing) return {};
  return code >= 256 ? Extended(code - 256) : Control(code);
}

// Space and the punctuation keys with Ctrl and with Alt; unshifted or with Shift they type
// their characters. Space keeps its character (scan code 39h) in both forms.
struct SymbolCodes {
  char character;
  int ctrl, alt;
};
constexpr std::array<SymbolCodes, 12> kSymbols = {{
    {' ', ' ', ' '},
    {'-', 31, Nul(130)},
    {'=', kNothing, Nul(131)},
    {'[', 27, Nul(26)},
    {']', 29, Nul(27)},
    {'\\', 28, Nul(43)},
    {';', kNothing, Nul(39)},
    {'\'', kNothing, Nul(40)},
    {'`', kNothing, Nul(41)},
    {',', kNothing, Nul(51)},
    {'.', kNothing, Nul(52)},
    {'/', kNothing, Nul(53)},
}};

KeyMeaning Symbol(char c, const PcModifiers& m) {
  if (!m.ctrl && !m.alt) return {KeyAction::TextInput, {}};
  if (m.ctrl && m.alt) return {};
  for (const SymbolCodes& codes : kSymbols) {
    if (codes.character == c) return TextOf(m.alt ? codes.alt : codes.ctrl);
  }
  return {};
}

}  // namespace

KeyMeaning ReadPcKey(const PcKeyPress& press) {
  const PcKey key = press.key;
  const PcModifiers& m = press.modifiers;
  if (Between(key, PcKey::F1, PcKey::F12)) return ByForm(kFunction[Index(key, PcKey::F1)], m);
  if (Between(key, PcKey::Insert, PcKey::Right)) {
    return ByForm(kCursor[Index(key, PcKey::Insert)], m);
  }
  if (Between(key, PcKey::Keypad0, PcKey::KeypadPeriod)) return Keypad(key, m);
  switch (key) {
    case PcKey::Enter:
    case PcKey::KeypadEnter:
      if (m.alt) return {KeyAction::ToggleFullScreen, {}};
      return Control(m.ctrl ? 10 : 13);
    case PcKey::Escape:
      return m.alt ? Extended(1) : Control(27);
    case PcKey::Tab:
      if (m.alt) return Extended(165);
      if (m.ctrl) return Extended(148);
      return m.shift ? Extended(15) : Control(9);
    case PcKey::Backspace:
      if (m.alt) return Extended(14);
      return Control(m.ctrl ? 127 : 8);
    case PcKey::Break:
      return m.ctrl ? KeyMeaning{KeyAction::Interrupt, {}} : KeyMeaning{};
    case PcKey::Letter:
      return Letter(press.character, m);
    case PcKey::Digit:
      return Digit(press.character, m);
    case PcKey::Symbol:
      return Symbol(press.character, m);
    default:
      // A character key: its text comes from text input, but Ctrl or Alt with it gives none.
      if (m.ctrl || m.alt) return {};
      return {KeyAction::TextInput, {}};
  }
}

}  // namespace drels
