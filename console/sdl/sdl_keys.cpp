/*
 * Turns SDL key-downs and text input into the console's key meanings and key texts. A key-down
 * becomes a PcKeyPress, which ReadPcKey then interprets. Between events SdlKeyboard carries the
 * window system's state, stored before the key-down it belongs to, and whether the text input that
 * follows is to be dropped, so the order of events matters.
 */
#include "console/sdl/sdl_keys.h"

#include <array>

namespace drels {
namespace {

struct KeyName {
  SDL_Keycode symbol;
  PcKey key;
};

constexpr std::array kKeys = {
    KeyName{SDLK_F1, PcKey::F1},
    KeyName{SDLK_F2, PcKey::F2},
    KeyName{SDLK_F3, PcKey::F3},
    KeyName{SDLK_F4, PcKey::F4},
    KeyName{SDLK_F5, PcKey::F5},
    KeyName{SDLK_F6, PcKey::F6},
    KeyName{SDLK_F7, PcKey::F7},
    KeyName{SDLK_F8, PcKey::F8},
    KeyName{SDLK_F9, PcKey::F9},
    KeyName{SDLK_F10, PcKey::F10},
    KeyName{SDLK_F11, PcKey::F11},
    KeyName{SDLK_F12, PcKey::F12},
    KeyName{SDLK_RETURN, PcKey::Enter},
    KeyName{SDLK_RETURN2, PcKey::Enter},
    KeyName{SDLK_KP_ENTER, PcKey::KeypadEnter},
    KeyName{SDLK_ESCAPE, PcKey::Escape},
    KeyName{SDLK_TAB, PcKey::Tab},
    KeyName{SDLK_BACKSPACE, PcKey::Backspace},
    KeyName{SDLK_INSERT, PcKey::Insert},
    KeyName{SDLK_DELETE, PcKey::Delete},
    KeyName{SDLK_HOME, PcKey::Home},
    KeyName{SDLK_END, PcKey::End},
    KeyName{SDLK_PAGEUP, PcKey::PageUp},
    KeyName{SDLK_PAGEDOWN, PcKey::PageDown},
    KeyName{SDLK_UP, PcKey::Up},
    KeyName{SDLK_DOWN, PcKey::Down},
    KeyName{SDLK_LEFT, PcKey::Left},
    KeyName{SDLK_RIGHT, PcKey::Right},
    KeyName{SDLK_PAUSE, PcKey::Break},
    KeyName{SDLK_CANCEL, PcKey::Break},  // what some keyboards send for Ctrl+Pause
    KeyName{SDLK_KP_0, PcKey::Keypad0},
    KeyName{SDLK_KP_1, PcKey::Keypad1},
    KeyName{SDLK_KP_2, PcKey::Keypad2},
    KeyName{SDLK_KP_3, PcKey::Keypad3},
    KeyName{SDLK_KP_4, PcKey::Keypad4},
    KeyName{SDLK_KP_5, PcKey::Keypad5},
    KeyName{SDLK_KP_6, PcKey::Keypad6},
    KeyName{SDLK_KP_7, PcKey::Keypad7},
    KeyName{SDLK_KP_8, PcKey::Keypad8},
    KeyName{SDLK_KP_9, PcKey::Keypad9},
    KeyName{SDLK_KP_PERIOD, PcKey::KeypadPeriod},
};

PcModifiers ReadModifiers(Uint16 modifiers, std::optional<ServerKeyState> server) {
  PcModifiers m;
  m.shift = (modifiers & KMOD_SHIFT) != 0;
  // The server's answer wins even when it is off: KMOD_NUM set with server->numLock false gives
  // false.
  m.numLock = server ? server->numLock : (modifiers & KMOD_NUM) != 0;
  // AltGr types a character of the layout, which comes as text input: it is neither Ctrl nor
  // Alt to the PC. On X11 SDL reports it as the right Alt key; the server's state tells.
  const bool altGr = (modifiers & KMOD_MODE) != 0 || (server && server->altGr);
  if (!altGr) {
    m.ctrl = (modifiers & KMOD_CTRL) != 0;
    m.alt = (modifiers & KMOD_ALT) != 0;
  }
  return m;
}

}  // namespace

PcKeyPress ReadKeyPress(SDL_Keycode symbol, Uint16 modifiers,
                        std::optional<ServerKeyState> server) {
  PcKeyPress press;
  press.modifiers = ReadModifiers(modifiers, server);
  // SDL's letter symbols are the lower-case ASCII codes even with Shift held, so Shift+A gives 'a'
  // here and the shift shows only in the modifiers.
  if (symbol >= SDLK_a && symbol <= SDLK_z) {
    press.key = PcKey::Letter;
    press.character = static_cast<char>(symbol);
    return press;
  }
  if (symbol >= SDLK_0 && symbol <= SDLK_9) {
    press.key = PcKey::Digit;
    press.character = static_cast<char>(symbol);
    return press;
  }
  // The range is tested before the cast, which keeps only the low byte: SDLK_F1 is 0x4000003A and
  // would otherwise be looked up as ':' (0x3A). Tab, Enter and Escape are also below 0x7f and
  // reach the table below as long as kSymbolKeys does not hold them.
  if (symbol > 0 && symbol < 0x7f &&
      kSymbolKeys.find(static_cast<char>(symbol)) != kSymbolKeys.npos) {
    press.key = PcKey::Symbol;
    press.character = static_cast<char>(symbol);
    return press;
  }
  for (const KeyName& k : kKeys) {
    if (k.symbol == symbol) {
      press.key = k.key;
      break;
    }
  }
  return press;
}

KeyMeaning ReadKeyDown(SDL_Keycode symbol, Uint16 modifiers, std::optional<ServerKeyState> server) {
  return ReadPcKey(ReadKeyPress(symbol, modifiers, server));
}

// An "é" followed by "a" arrives as the bytes C3 A9 61 and gives the single key text "a"; an "é"
// alone gives an empty list.
std::vector<std::string> ReadTextInput(std::string_view utf8) {
  std::vector<std::string> keys;
  for (char c : utf8) {
    // Bytes of multi-byte UTF-8 sequences are all 0x80 or above, so they never pass.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7f) keys.emplace_back(1, c);
  }
  return keys;
}

KeyMeaning SdlKeyboard::KeyDown(SDL_Keycode symbol, Uint16 modifiers) {
  const KeyMeaning meaning = ReadKeyDown(symbol, modifiers, server_);
  // The state serves one press. Kept longer, it would be applied to a later key-down that comes
  // without a window system event of its own.
  server_.reset();
  // Set anew by each key-down, so an ignored key loses its text as well, and a plain character
  // after Alt+A is let through again.
  dropText_ = meaning.action != KeyAction::TextInput;
  return meaning;
}

std::vector<std::string> SdlKeyboard::TextInput(std::string_view utf8) {
  // The flag is cleared before the text is judged, so one key-down drops at most one text input
  // event.
  const bool drop = dropText_;
  dropText_ = false;
  if (drop) return {};
  return ReadTextInput(utf8);
}

}  // namespace drels
