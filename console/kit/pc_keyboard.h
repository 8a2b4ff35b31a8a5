#pragma once

#include <cstdint>
#include <string_view>

// The PC keyboard as its keyboard services report it (those of the enhanced keyboard), for every
// host: what a key going down, with its modifiers, gives the program. Control keys give a
// control character (Tab 9, Enter 13, Ctrl+A 1, Ctrl+[ 27 ...); function, cursor and editing
// keys and the Alt forms give NUL and a scan code. Printable characters are not in this table:
// a host takes them from its text input, so that every keyboard layout types what its keys
// show. Only Space keeps its character with Ctrl or Alt.
namespace drels {

// The keys that mean something to the table. A letter or digit key also names its character.
enum class PcKey : std::uint8_t {
  Other,  // any other key that types a character of its own, or none at all
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Enter,
  KeypadEnter,
  Escape,
  Tab,
  Backspace,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right,
  Break,  // Pause/Break
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPeriod,
  Letter,  // 'a' to 'z' in `character`
  Digit,   // '0' to '9' in `character`, the row above the letters
  // Space or a punctuation key of the main block, by the character it types unshifted on a US
  // keyboard, in `character`: ' ', '-', '=', '[', ']', '\\', ';', '\'', '`', ',', '.', '/'.
  Symbol,
};

// The keys of Space and punctuation, by the character each types unshifted on a US layout; a
// platform that names such keys by their character passes them as PcKey::Symbol.
inline constexpr std::string_view kSymbolKeys = " -=[]\\;'`,./";

struct PcModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
};

struct PcKeyPress {
  PcKey key = PcKey::Other;
  char character = 0;  // for Letter, Digit and Symbol
  PcModifiers modifiers;
};

// What a key going down means to a host.
enum class KeyAction : std::uint8_t {
  Ignore,            // nothing for the program (a combination the PC gives no text for)
  Key,               // `text` goes into the keyboard buffer
  TextInput,         // the character comes from the host's text input
  ToggleFullScreen,  // Alt+Enter
  Interrupt,         // Ctrl+Break or Ctrl+C: the program ends at once
};

struct KeyMeaning {
  KeyAction action = KeyAction::Ignore;
  std::string_view text;  // for KeyAction::Key
};

KeyMeaning ReadPcKey(const PcKeyPress& press);

}  // namespace drels
