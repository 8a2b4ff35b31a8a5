/*
 * Checks the two halves of reading the keyboard through SDL. ReadKeyDown turns a key symbol and
 * its modifiers into an action and, for keys that type no character, a key text; ReadTextInput
 * turns typed UTF-8 into one key per printable ASCII character. Printable keys must be ignored by
 * the first half because the second delivers them.
 */
#include "console/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace drels {
namespace {

TEST(SdlKeys, KeyDownGivesTheKeyTextsOfThePcKeyboard) {
  struct Case {
    SDL_Keycode symbol;
    Uint16 modifiers;
    std::string_view keyText;
  };
  // Shift leaves the text of F1 as it is, and the keypad's Enter is Enter even with Num Lock on.
  // The keypad digits are cursor keys here only because KMOD_NUM is absent.
  const Case cases[] = {
      {SDLK_F1, KMOD_NONE, key::F1},         {SDLK_F2, KMOD_NONE, key::F2},
      {SDLK_F3, KMOD_NONE, key::F3},         {SDLK_F4, KMOD_NONE, key::F4},
      {SDLK_F5, KMOD_NONE, key::F5},         {SDLK_F6, KMOD_NONE, key::F6},
      {SDLK_F7, KMOD_NONE, key::F7},         {SDLK_F8, KMOD_NONE, key::F8},
      {SDLK_F9, KMOD_NONE, key::F9},         {SDLK_F10, KMOD_NONE, key::F10},
      {SDLK_F11, KMOD_NONE, key::F11},       {SDLK_F12, KMOD_NONE, key::F12},
      {SDLK_UP, KMOD_NONE, key::Up},         {SDLK_DOWN, KMOD_NONE, key::Down},
      {SDLK_LEFT, KMOD_NONE, key::Left},     {SDLK_RIGHT, KMOD_NONE, key::Right},
      {SDLK_RETURN, KMOD_NONE, key::Enter},  {SDLK_KP_ENTER, KMOD_NUM, key::Enter},
      {SDLK_ESCAPE, KMOD_NONE, key::Escape}, {SDLK_F1, KMOD_SHIFT, key::F1},
      {SDLK_KP_8, KMOD_NONE, key::Up},       {SDLK_KP_2, KMOD_NONE, key::Down},
      {SDLK_KP_4, KMOD_NONE, key::Left},     {SDLK_KP_6, KMOD_NONE, key::Right},
  };
  for (const Case& c : cases) {
    // Names the symbol but not the modifiers, so both F1 rows carry the same trace.
    SCOPED_TRACE(SDL_GetKeyName(c.symbol));
    const KeyDown down = ReadKeyDown(c.symbol, c.modifiers);
    EXPECT_EQ(down.action, KeyAction::Key);
    EXPECT_EQ(down.keyText, c.keyText);
  }
}

TEST(SdlKeys, PrintableKeysAndOtherKeysGiveNoKeyDownText) {
  // Printable keys come as text input; these must not count twice.
  const SDL_Keycode symbols[] = {SDLK_PLUS,  SDLK_EQUALS, SDLK_MINUS,  SDLK_PERIOD,
                                 SDLK_0,     SDLK_SPACE,  SDLK_a,      SDLK_KP_PLUS,
                                 SDLK_PAUSE, SDLK_HOME,   SDLK_LSHIFT, SDLK_TAB};
  for (SDL_Keycode symbol : symbols) {
    SCOPED_TRACE(SDL_GetKeyName(symbol));
    // Only the action is checked. Pause is ignored here for want of Ctrl, which would make it an
    // interrupt.
    EXPECT_EQ(ReadKeyDown(symbol, KMOD_NONE).action, KeyAction::Ignore);
  }
  // With Num Lock on, the keypad types digits (as text input).
  EXPECT_EQ(ReadKeyDown(SDLK_KP_8, KMOD_NUM).action, KeyAction::Ignore);
}

TEST(SdlKeys, AltEnterTogglesAndCtrlBreakInterrupts) {
  struct Case {
    SDL_Keycode symbol;
    Uint16 modifiers;
    KeyAction action;
  };
  // The left or the right modifier alone is enough, and other bits must not matter: Ctrl+C still
  // interrupts with Caps Lock on. Enter toggles with Alt only; with Ctrl it remains a key.
  const Case cases[] = {
      {SDLK_RETURN, KMOD_LALT, KeyAction::ToggleFullScreen},
      {SDLK_KP_ENTER, KMOD_RALT, KeyAction::ToggleFullScreen},
      {SDLK_PAUSE, KMOD_LCTRL, KeyAction::Interrupt},
      {SDLK_PAUSE, KMOD_RCTRL, KeyAction::Interrupt},
      {SDLK_c, KMOD_LCTRL, KeyAction::Interrupt},
      {SDLK_c, static_cast<Uint16>(KMOD_LCTRL | KMOD_CAPS), KeyAction::Interrupt},
      {SDLK_RETURN, KMOD_LCTRL, KeyAction::Key},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.symbol));
    EXPECT_EQ(ReadKeyDown(c.symbol, c.modifiers).action, c.action);
  }
}

TEST(SdlKeys, TextInputGivesOneKeyPerPrintableCharacter) {
  struct Case {
    std::string_view utf8;
    std::vector<std::string> keys;
  };
  // One input may hold several characters, which become separate keys in order. The three bytes of
  // the euro sign must go together, leaving just the plus, and the control characters 0x7f and
  // 0x1b give nothing.
  const Case cases[] = {
      {"+", {"+"}},
      {"-", {"-"}},
      {".", {"."}},
      {"0", {"0"}},
      {" ", {" "}},
      {"a", {"a"}},
      {"Az9", {"A", "z", "9"}},
      {"\xc3\xa9", {}},          // e acute: no key of this keyboard
      {"\xe2\x82\xac+", {"+"}},  // the euro sign is dropped, the plus kept
      {"\x7f\x1b", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    // Comparing whole vectors checks the number and order of the keys as well as their texts.
    EXPECT_EQ(ReadTextInput(c.utf8), c.keys);
  }
}

}  // namespace
}  // namespace drels
