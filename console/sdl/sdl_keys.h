#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace drels {

// What a key going down means to the desktop host.
enum class KeyAction {
  Ignore,            // no key for the program
  Key,               // a key text for the keyboard buffer
  ToggleFullScreen,  // Alt+Enter
  Interrupt,         // Ctrl+Break or Ctrl+C: the program ends at once
};

struct KeyDown {
  KeyAction action = KeyAction::Ignore;
  std::string_view keyText;  // for KeyAction::Key
};

// Function keys, cursor keys, Enter (either one) and Escape come from key-down events, by key
// symbol. Printable characters do not: they arrive as text input, so that '+' is found whatever
// the keyboard layout (on a US layout it is Shift and '=').
KeyDown ReadKeyDown(SDL_Keycode symbol, Uint16 modifiers);

// The key texts of one text-input event (UTF-8): one per printable ASCII character. Other
// characters have no key text on this keyboard and are dropped.
std::vector<std::string> ReadTextInput(std::string_view utf8);

}  // namespace drels
