#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/kit/pc_keyboard.h"

namespace drels {

// What the window system itself said of a key press, where SDL passes its events on (X11). SDL
// keeps a Num Lock of its own, toggled at every press of the Num Lock key it sees, which can
// part from the server's (whose Num Lock a press turns on, but a release turns off); and SDL
// 2.26 reports AltGr on X11 as the right Alt key, whether the layout makes it AltGr or Alt.
struct ServerKeyState {
  bool numLock = false;
  bool altGr = false;  // a third-level shift was held: the layout types its AltGr characters
};

// The PC key that an SDL key symbol is, with its modifiers: function, cursor and editing keys,
// Enter, Escape, Tab, Backspace, Pause, the keypad, and the letter, digit, Space and
// punctuation keys by their key symbols. Every other key is PcKey::Other. Num Lock and AltGr
// come from the server's state of the press where there is one, else from SDL's KMOD_NUM and
// KMOD_MODE; AltGr is neither Ctrl nor Alt to the PC.
PcKeyPress ReadKeyPress(SDL_Keycode symbol, Uint16 modifiers,
                        std::optional<ServerKeyState> server = {});

// What a key going down means: the console's table of the PC keyboard read for that key.
KeyMeaning ReadKeyDown(SDL_Keycode symbol, Uint16 modifiers,
                       std::optional<ServerKeyState> server = {});

// The key texts of one text-input event (UTF-8): one per printable ASCII character. Other
// characters have no key text on this keyboard and are dropped.
std::vector<std::string> ReadTextInput(std::string_view utf8);

// Printable characters arrive as text input, after the key-down of the same press, so that
// every keyboard layout types what its keys show ('+' is Shift and '=' on a US layout). A
// key-down that means something else (Alt+A, Ctrl+F1, Tab) is given by the key-down alone: the
// text input of that same press is dropped, or the key would arrive twice or as the wrong key.
// Fed every event in order. The window system's own event of a key press comes just before
// SDL's key-down of it, and is read with it; SDL sends a key-down without one for a press
// that an input method took (a dead key).
class SdlKeyboard {
 public:
  KeyMeaning KeyDown(SDL_Keycode symbol, Uint16 modifiers);
  std::vector<std::string> TextInput(std::string_view utf8);
  void OtherEvent() { dropText_ = false; }
  // An event of the window system: a key press, with what it said of it, or any other event.
  void WindowSystemEvent(std::optional<ServerKeyState> keyPress) { server_ = keyPress; }

 private:
  bool dropText_ = false;                 // the last event was a key-down whose text is not a key
  std::optional<ServerKeyState> server_;  // of the press whose key-down comes next
};

}  // namespace drels
