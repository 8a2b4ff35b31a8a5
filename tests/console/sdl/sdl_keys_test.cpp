#include "console/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace drels {
namespace {

std::string_view Ext(int code) {
  static char texts[256][2];
  texts[code][0] = '\0';
  texts[code][1] = static_cast<char>(code);
  return {texts[code], 2};
}

constexpr Uint16 Mods(int mods) {
  return static_cast<Uint16>(mods);
}

TEST(SdlKeys, KeyDownGivesTheKeyTextsOfThePcKeyboard) {
  struct Case {
    SDL_Keycode symbol;
    Uint16 modifiers;
    std::string_view keyText;
  };
  const Case cases[] = {
      {SDLK_F1, KMOD_NONE, key::F1},
      {SDLK_F2, KMOD_NONE, key::F2},
      {SDLK_F3, KMOD_NONE, key::F3},
      {SDLK_F4, KMOD_NONE, key::F4},
      {SDLK_F5, KMOD_NONE, key::F5},
      {SDLK_F6, KMOD_NONE, key::F6},
      {SDLK_F7, KMOD_NONE, key::F7},
      {SDLK_F8, KMOD_NONE, key::F8},
      {SDLK_F9, KMOD_NONE, key::F9},
      {SDLK_F10, KMOD_NONE, key::F10},
      {SDLK_F11, KMOD_NONE, key::F11},
      {SDLK_F12, KMOD_NONE, key::F12},
      {SDLK_UP, KMOD_NONE, key::Up},
      {SDLK_DOWN, KMOD_NONE, key::Down},
      {SDLK_LEFT, KMOD_NONE, key::Left},
      {SDLK_RIGHT, KMOD_NONE, key::Right},
      {SDLK_RETURN, KMOD_NONE, key::Enter},
      {SDLK_KP_ENTER, KMOD_NUM, key::Enter},
      {SDLK_ESCAPE, KMOD_NONE, key::Escape},
      // The keys the PC gives control characters and scan codes for, and their forms.
      {SDLK_TAB, KMOD_NONE, "\t"},
      {SDLK_TAB, KMOD_LSHIFT, Ext(15)},
      {SDLK_BACKSPACE, KMOD_NONE, "\b"},
      {SDLK_BACKSPACE, KMOD_RCTRL, "\x7f"},
      {SDLK_RETURN, KMOD_LCTRL, "\n"},
      {SDLK_HOME, KMOD_NONE, Ext(71)},
      {SDLK_END, KMOD_NONE, Ext(79)},
      {SDLK_PAGEUP, KMOD_NONE, Ext(73)},
      {SDLK_PAGEDOWN, KMOD_NONE, Ext(81)},
      {SDLK_INSERT, KMOD_NONE, Ext(82)},
      {SDLK_DELETE, KMOD_NONE, Ext(83)},
      {SDLK_LEFT, KMOD_LCTRL, Ext(115)},
      {SDLK_PAGEUP, KMOD_RCTRL, Ext(132)},
      {SDLK_F1, KMOD_LSHIFT, Ext(84)},
      {SDLK_F1, KMOD_RCTRL, Ext(94)},
      {SDLK_F1, KMOD_LALT, Ext(104)},
      {SDLK_F12, KMOD_RALT, Ext(140)},
      // Letters and digits by key symbol, whatever Caps Lock says.
      {SDLK_a, KMOD_LCTRL, "\x01"},
      {SDLK_z, Mods(KMOD_RCTRL | KMOD_CAPS), "\x1a"},
      {SDLK_a, KMOD_LALT, Ext(30)},
      {SDLK_q, KMOD_LALT, Ext(16)},
      {SDLK_m, KMOD_LALT, Ext(50)},
      {SDLK_1, KMOD_LALT, Ext(120)},
      {SDLK_0, KMOD_LALT, Ext(129)},
      {SDLK_2, KMOD_RCTRL, Ext(3)},
      {SDLK_6, KMOD_LCTRL, "\x1e"},
      // Space and punctuation by key symbol.
      {SDLK_SPACE, KMOD_LCTRL, " "},
      {SDLK_SPACE, KMOD_LALT, " "},
      {SDLK_LEFTBRACKET, KMOD_LCTRL, "\x1b"},
      {SDLK_BACKSLASH, KMOD_LCTRL, "\x1c"},
      {SDLK_RIGHTBRACKET, KMOD_LCTRL, "\x1d"},
      {SDLK_MINUS, KMOD_RCTRL, "\x1f"},
      {SDLK_MINUS, KMOD_LALT, Ext(130)},
      {SDLK_EQUALS, KMOD_LALT, Ext(131)},
      {SDLK_PERIOD, KMOD_LALT, Ext(52)},
      {SDLK_SLASH, KMOD_RALT, Ext(53)},
      // The keypad: its grey keys with Num Lock off.
      {SDLK_KP_8, KMOD_NONE, key::Up},
      {SDLK_KP_2, KMOD_NONE, key::Down},
      {SDLK_KP_4, KMOD_NONE, key::Left},
      {SDLK_KP_6, KMOD_NONE, key::Right},
      {SDLK_KP_7, KMOD_NONE, Ext(71)},
      {SDLK_KP_0, KMOD_NONE, Ext(82)},
      {SDLK_KP_PERIOD, KMOD_NONE, Ext(83)},
      {SDLK_KP_8, Mods(KMOD_NUM | KMOD_LSHIFT), key::Up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.symbol));
    SCOPED_TRACE(c.modifiers);
    const KeyMeaning meaning = ReadKeyDown(c.symbol, c.modifiers);
    EXPECT_EQ(meaning.action, KeyAction::Key);
    EXPECT_EQ(meaning.text, c.keyText);
  }
}

TEST(SdlKeys, PrintableKeysComeAsTextInputAndOtherKeysAsNothing) {
  // Printable keys come as text input; these must not count twice.
  const SDL_Keycode printable[] = {SDLK_PLUS,  SDLK_EQUALS, SDLK_MINUS,   SDLK_PERIOD, SDLK_0,
                                   SDLK_SPACE, SDLK_a,      SDLK_KP_PLUS, SDLK_SLASH,  SDLK_z};
  for (SDL_Keycode symbol : printable) {
    SCOPED_TRACE(SDL_GetKeyName(symbol));
    EXPECT_EQ(ReadKeyDown(symbol, KMOD_NONE).action, KeyAction::TextInput);
    EXPECT_EQ(ReadKeyDown(symbol, KMOD_LSHIFT).action, KeyAction::TextInput);
    // AltGr types the layout's third character, as text input too.
    EXPECT_EQ(ReadKeyDown(symbol, Mods(KMOD_MODE | KMOD_RALT)).action, KeyAction::TextInput);
  }
  // With Num Lock on, the keypad types digits (as text input).
  EXPECT_EQ(ReadKeyDown(SDLK_KP_8, KMOD_NUM).action, KeyAction::TextInput);
  EXPECT_EQ(ReadKeyDown(SDLK_KP_PERIOD, KMOD_NUM).action, KeyAction::TextInput);
  // Keys the PC gives nothing for, and the modifiers alone (which type no text either).
  const SDL_Keycode nothing[] = {SDLK_PAUSE, SDLK_LSHIFT, SDLK_RCTRL, SDLK_LALT, SDLK_CAPSLOCK};
  for (SDL_Keycode symbol : nothing) {
    SCOPED_TRACE(SDL_GetKeyName(symbol));
    const KeyAction action = ReadKeyDown(symbol, KMOD_NONE).action;
    EXPECT_TRUE(action == KeyAction::Ignore || action == KeyAction::TextInput);
  }
  EXPECT_EQ(ReadKeyDown(SDLK_EQUALS, KMOD_LCTRL).action, KeyAction::Ignore);
  EXPECT_EQ(ReadKeyDown(SDLK_PLUS, KMOD_LALT).action, KeyAction::Ignore);
}

// On X11, SDL 2.26 reports AltGr as the right Alt key, and keeps a Num Lock of its own: the
// server's state of the press decides both where there is one.
TEST(SdlKeys, TheServersStateOfAPressDecidesAltGrAndNumLock) {
  const ServerKeyState altGr{.numLock = false, .altGr = true};
  const ServerKeyState plain{.numLock = false, .altGr = false};
  const ServerKeyState numLock{.numLock = true, .altGr = false};
  struct Case {
    SDL_Keycode symbol;
    Uint16 modifiers;
    std::optional<ServerKeyState> server;
    KeyAction action;
    std::string_view keyText;
  };
  const Case cases[] = {
      // AltGr+Q and AltGr+7 type the layout's characters ("@" and "{" in German), AltGr+Enter
      // is Enter; the right Alt key of a layout without AltGr stays Alt.
      {SDLK_q, KMOD_RALT, altGr, KeyAction::TextInput, {}},
      {SDLK_7, KMOD_RALT, altGr, KeyAction::TextInput, {}},
      {SDLK_RETURN, KMOD_RALT, altGr, KeyAction::Key, key::Enter},
      {SDLK_q, Mods(KMOD_RALT | KMOD_LCTRL), altGr, KeyAction::TextInput, {}},
      {SDLK_q, KMOD_RALT, plain, KeyAction::Key, Ext(16)},
      {SDLK_RETURN, KMOD_RALT, plain, KeyAction::ToggleFullScreen, {}},
      {SDLK_q, KMOD_RALT, std::nullopt, KeyAction::Key, Ext(16)},
      // Num Lock as the server had it, whatever SDL's own says.
      {SDLK_KP_5, KMOD_NONE, numLock, KeyAction::TextInput, {}},
      {SDLK_KP_5, KMOD_NUM, plain, KeyAction::Key, Ext(76)},
      {SDLK_KP_8, KMOD_NUM, plain, KeyAction::Key, key::Up},
      {SDLK_KP_5, KMOD_NUM, std::nullopt, KeyAction::TextInput, {}},
      {SDLK_KP_5, KMOD_NONE, std::nullopt, KeyAction::Key, Ext(76)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.symbol));
    SCOPED_TRACE(c.modifiers);
    SCOPED_TRACE(c.server ? (c.server->altGr ? "AltGr held" : "no AltGr") : "no server state");
    const KeyMeaning meaning = ReadKeyDown(c.symbol, c.modifiers, c.server);
    EXPECT_EQ(meaning.action, c.action);
    EXPECT_EQ(meaning.text, c.keyText);
  }
}

TEST(SdlKeys, AltEnterTogglesAndCtrlBreakInterrupts) {
  struct Case {
    SDL_Keycode symbol;
    Uint16 modifiers;
    KeyAction action;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_LALT, KeyAction::ToggleFullScreen},
      {SDLK_KP_ENTER, KMOD_RALT, KeyAction::ToggleFullScreen},
      {SDLK_PAUSE, KMOD_LCTRL, KeyAction::Interrupt},
      {SDLK_PAUSE, KMOD_RCTRL, KeyAction::Interrupt},
      {SDLK_CANCEL, KMOD_LCTRL, KeyAction::Interrupt},
      {SDLK_c, KMOD_LCTRL, KeyAction::Interrupt},
      {SDLK_c, Mods(KMOD_LCTRL | KMOD_CAPS), KeyAction::Interrupt},
      {SDLK_c, Mods(KMOD_LCTRL | KMOD_NUM), KeyAction::Interrupt},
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
    EXPECT_EQ(ReadTextInput(c.utf8), c.keys);
  }
}

// The events of key presses as SDL sends them: each key-down, then the text input it types.
TEST(SdlKeys, AKeyDownThatIsAKeyDropsTheTextInputOfTheSamePress) {
  SdlKeyboard keyboard;
  // Alt+A is Alt+A's scan code, not "a".
  keyboard.KeyDown(SDLK_LALT, KMOD_LALT);
  EXPECT_EQ(keyboard.KeyDown(SDLK_a, KMOD_LALT).text, Ext(30));
  EXPECT_TRUE(keyboard.TextInput("a").empty());
  keyboard.OtherEvent();  // the keys go up
  // Then "a" alone is "a".
  EXPECT_EQ(keyboard.KeyDown(SDLK_a, KMOD_NONE).action, KeyAction::TextInput);
  EXPECT_EQ(keyboard.TextInput("a"), std::vector<std::string>{"a"});
  // Ctrl+= gives nothing at all, and Shift+= its "+".
  EXPECT_EQ(keyboard.KeyDown(SDLK_EQUALS, KMOD_LCTRL).action, KeyAction::Ignore);
  EXPECT_TRUE(keyboard.TextInput("=").empty());
  EXPECT_EQ(keyboard.KeyDown(SDLK_EQUALS, KMOD_LSHIFT).action, KeyAction::TextInput);
  EXPECT_EQ(keyboard.TextInput("+"), std::vector<std::string>{"+"});
  // A key-down without text of its own (F1) does not take the next press's text away.
  EXPECT_EQ(keyboard.KeyDown(SDLK_F1, KMOD_NONE).text, key::F1);
  keyboard.OtherEvent();
  EXPECT_EQ(keyboard.TextInput("x"), std::vector<std::string>{"x"});
  // Text from an input method, with no key-down just before it, is kept.
  EXPECT_EQ(keyboard.TextInput("yz"), (std::vector<std::string>{"y", "z"}));
}

// The window system's event of a press comes just before SDL's key-down of it, and counts for
// that key-down only.
TEST(SdlKeys, TheServersStateCountsForTheKeyDownOfItsOwnPress) {
  SdlKeyboard keyboard;
  // German AltGr+Q: right Alt to SDL, a third-level shift to the server; its text is "@".
  keyboard.WindowSystemEvent(ServerKeyState{.numLock = false, .altGr = true});
  EXPECT_EQ(keyboard.KeyDown(SDLK_q, KMOD_RALT).action, KeyAction::TextInput);
  EXPECT_EQ(keyboard.TextInput("@"), std::vector<std::string>{"@"});
  // A key-down without an event of its own (a dead key) goes by SDL's modifiers.
  EXPECT_EQ(keyboard.KeyDown(SDLK_q, KMOD_RALT).text, Ext(16));
  // An event of the window system that is not a key press leaves nothing for the next one.
  keyboard.WindowSystemEvent(ServerKeyState{.numLock = true, .altGr = false});
  keyboard.WindowSystemEvent(std::nullopt);
  EXPECT_EQ(keyboard.KeyDown(SDLK_KP_5, KMOD_NONE).text, Ext(76));
  // Num Lock on at the server, off in SDL's count: the keypad types its digit.
  keyboard.OtherEvent();
  keyboard.WindowSystemEvent(ServerKeyState{.numLock = true, .altGr = false});
  EXPECT_EQ(keyboard.KeyDown(SDLK_KP_5, KMOD_NONE).action, KeyAction::TextInput);
  EXPECT_EQ(keyboard.TextInput("5"), std::vector<std::string>{"5"});
}

}  // namespace
}  // namespace drels
