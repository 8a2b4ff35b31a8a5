#include "console/sdl/sdl_keys.h"

#include "console/keys.h"

namespace drels {
namespace {

struct KeyName {
  SDL_Keycode symbol;
  std::string_view keyText;
};

constexpr KeyName kKeys[] = {
    {SDLK_F1, key::F1},         {SDLK_F2, key::F2},        {SDLK_F3, key::F3},
    {SDLK_F4, key::F4},         {SDLK_F5, key::F5},        {SDLK_F6, key::F6},
    {SDLK_F7, key::F7},         {SDLK_F8, key::F8},        {SDLK_F9, key::F9},
    {SDLK_F10, key::F10},       {SDLK_F11, key::F11},      {SDLK_F12, key::F12},
    {SDLK_UP, key::Up},         {SDLK_DOWN, key::Down},    {SDLK_LEFT, key::Left},
    {SDLK_RIGHT, key::Right},   {SDLK_RETURN, key::Enter}, {SDLK_KP_ENTER, key::Enter},
    {SDLK_ESCAPE, key::Escape},
};

// With Num Lock off the keypad's 8, 2, 4 and 6 are cursor keys, as on a PC; with it on they
// type digits, which come as text input.
constexpr KeyName kKeypadCursor[] = {
    {SDLK_KP_8, key::Up},
    {SDLK_KP_2, key::Down},
    {SDLK_KP_4, key::Left},
    {SDLK_KP_6, key::Right},
};

bool IsEnter(SDL_Keycode symbol) {
  return symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER;
}

}  // namespace

KeyDown ReadKeyDown(SDL_Keycode symbol, Uint16 modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  if (ctrl && (symbol == SDLK_PAUSE || symbol == SDLK_c)) return {KeyAction::Interrupt, {}};
  if (alt && IsEnter(symbol)) return {KeyAction::ToggleFullScreen, {}};
  for (const KeyName& k : kKeys) {
    if (k.symbol == symbol) return {KeyAction::Key, k.keyText};
  }
  if ((modifiers & KMOD_NUM) == 0) {
    for (const KeyName& k : kKeypadCursor) {
      if (k.symbol == symbol) return {KeyAction::Key, k.keyText};
    }
  }
  return {};
}

std::vector<std::string> ReadTextInput(std::string_view utf8) {
  std::vector<std::string> keys;
  for (char c : utf8) {
    // Bytes of multi-byte UTF-8 sequences are all 0x80 or above, so they never pass.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7f) keys.emplace_back(1, c);
  }
  return keys;
}

}  // namespace drels
