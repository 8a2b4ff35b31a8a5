#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/pc_keyboard.h"

namespace drels {

// The PC key that an SDL key symbol is, with its modifiers: function, cursor and editing keys,
// Enter, Escape, Tab, Backspace, Pause, the keypad (Num Lock from KMOD_NUM), and the letter
// and digit keys by their key symbols. Every other key is PcKey::Other.
PcKeyPress ReadKeyPress(SDL_Keycode symbol, Uint16 modifiers);

// What a key going down means: the console's table of the PC keyboard read for that key.
KeyMeaning ReadKeyDown(SDL_Keycode symbol, Uint16 modifiers);

// The key texts of one text-input event (UTF-8): one per printable ASCII character. Other
// characters have no key text on this keyboard and are dropped.
std::vector<std::string> ReadTextInput(std::string_view utf8);

// Printable characters arrive as text input, after the key-down of the same press, so that
// every keyboard layout types what its keys show ('+' is Shift and '=' on a US layout). A
// key-down that means something else (Alt+A, Ctrl+F1, Tab) is given by the key-down alone: the
// text input of that same press is dropped, or the key would arrive twice or as the wrong key.
// Fed every event in order.
class SdlKeyboard {
 public:
  KeyMeaning KeyDown(SDL_Keycode symbol, Uint16 modifiers);
  std::vector<std::string> TextInput(std::string_view utf8);
  void OtherEvent() { dropText_ = false; }

 private:
  bool dropText_ = false;  // the last event was a key-down whose text is not a key
};

}  // namespace drels
