#include "console/win32/win32_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace drels {
namespace {

// A key press as a window receives it: the key message, then the characters TranslateMessage
// made of it (WM_CHAR).
struct Press {
  const char* what;
  WindowsKeyDown down;
  std::vector<unsigned> characters;
  KeyAction action;
  std::string_view keyText;  // what goes into the buffer, from the key message or a character
};

// Virtual keys and scan codes of a US keyboard, as Windows reports them.
WindowsKeyDown Key(unsigned vk, unsigned scan, bool extended = false) {
  WindowsKeyDown down;
  down.virtualKey = vk;
  down.scanCode = scan;
  down.extended = extended;
  return down;
}
WindowsKeyDown With(WindowsKeyDown down, bool shift, bool ctrl, bool alt) {
  down.shift = shift;
  down.ctrl = ctrl;
  down.alt = alt;
  return down;
}
WindowsKeyDown NumLock(WindowsKeyDown down) {
  down.numLock = true;
  return down;
}
WindowsKeyDown AltGr(WindowsKeyDown down) {
  down.ctrl = down.alt = down.altGr = true;
  return down;
}
WindowsKeyDown Typing(WindowsKeyDown down, char unshifted) {
  down.unshifted = unshifted;
  return down;
}

TEST(Win32Keys, KeyMessagesAndCharactersGiveThePcsKeyTexts) {
  const Press presses[] = {
      // The program's command keys, by their scan codes.
      {"F1", Key(0x70, 0x3B), {}, KeyAction::Key, key::F1},
      {"F5", Key(0x74, 0x3F), {}, KeyAction::Key, key::F5},
      {"F10 (a system key)", Key(0x79, 0x44), {}, KeyAction::Key, key::F10},
      {"F11", Key(0x7A, 0x57), {}, KeyAction::Key, key::F11},
      {"F12", Key(0x7B, 0x58), {}, KeyAction::Key, key::F12},
      {"Shift+F3", With(Key(0x72, 0x3D), true, false, false), {}, KeyAction::Key, {"\0V", 2}},
      {"Alt+F1", With(Key(0x70, 0x3B), false, false, true), {}, KeyAction::Key, {"\0h", 2}},
      {"Up", Key(0x26, 0x48, true), {}, KeyAction::Key, key::Up},
      {"Left", Key(0x25, 0x4B, true), {}, KeyAction::Key, key::Left},
      {"Delete", Key(0x2E, 0x53, true), {}, KeyAction::Key, {"\0S", 2}},
      {"Ctrl+Right",
       With(Key(0x27, 0x4D, true), false, true, false),
       {},
       KeyAction::Key,
       {"\0t", 2}},
      // Control characters come from the key message; its WM_CHAR is the same key, dropped.
      {"Enter", Key(0x0D, 0x1C), {'\r'}, KeyAction::Key, key::Enter},
      {"keypad Enter", Key(0x0D, 0x1C, true), {'\r'}, KeyAction::Key, key::Enter},
      {"Ctrl+Enter", With(Key(0x0D, 0x1C), false, true, false), {'\n'}, KeyAction::Key, {"\n", 1}},
      {"Escape", Key(0x1B, 0x01), {0x1B}, KeyAction::Key, key::Escape},
      {"Tab", Key(0x09, 0x0F), {'\t'}, KeyAction::Key, {"\t", 1}},
      {"Shift+Tab",
       With(Key(0x09, 0x0F), true, false, false),
       {'\t'},
       KeyAction::Key,
       {"\0\x0f", 2}},
      {"Backspace", Key(0x08, 0x0E), {8}, KeyAction::Key, {"\b", 1}},
      {"Ctrl+A", With(Key('A', 0x1E), false, true, false), {1}, KeyAction::Key, {"\x01", 1}},
      {"Alt+A", With(Key('A', 0x1E), false, false, true), {}, KeyAction::Key, {"\0\x1e", 2}},
      {"Ctrl+[",
       With(Typing(Key(0xDB, 0x1A), '['), false, true, false),
       {0x1B},
       KeyAction::Key,
       {"\x1b", 1}},
      // Printable characters from WM_CHAR, whatever the layout.
      {"a", Key('A', 0x1E), {'a'}, KeyAction::TextInput, {"a", 1}},
      {"Shift+A", With(Key('A', 0x1E), true, false, false), {'A'}, KeyAction::TextInput, {"A", 1}},
      {"0", Key('0', 0x0B), {'0'}, KeyAction::TextInput, key::Zero},
      {"Space", Key(0x20, 0x39), {' '}, KeyAction::TextInput, key::Space},
      {"'.'", Typing(Key(0xBE, 0x34), '.'), {'.'}, KeyAction::TextInput, key::Period},
      {"'+' as Shift and '=' (US)",
       With(Typing(Key(0xBB, 0x0D), '='), true, false, false),
       {'+'},
       KeyAction::TextInput,
       key::Plus},
      {"'+' of its own key (German)",
       Typing(Key(0xBB, 0x1B), '+'),
       {'+'},
       KeyAction::TextInput,
       key::Plus},
      {"keypad '+'", Key(0x6B, 0x4E), {'+'}, KeyAction::TextInput, key::Plus},
      {"keypad '-'", Key(0x6D, 0x4A), {'-'}, KeyAction::TextInput, key::Minus},
      {"'e' with an acute accent", Key('E', 0x12), {0xE9}, KeyAction::TextInput, {}},
      // The keypad as Windows read Num Lock and Shift: its digits, or the cursor keys.
      {"keypad 8, Num Lock on", NumLock(Key(0x68, 0x48)), {'8'}, KeyAction::TextInput, {"8", 1}},
      {"keypad 8, Num Lock off", Key(0x26, 0x48), {}, KeyAction::Key, key::Up},
      {"Shift+keypad 8, Num Lock on", NumLock(Key(0x26, 0x48)), {}, KeyAction::Key, key::Up},
      {"keypad '.', Num Lock off", Key(0x2E, 0x53), {}, KeyAction::Key, {"\0S", 2}},
      {"keypad 5, Num Lock off", Key(0x0C, 0x4C), {}, KeyAction::Key, {"\0L", 2}},
      // AltGr types the layout's characters: neither Ctrl nor Alt to the PC.
      {"AltGr+Q: '@' (German)", AltGr(Key('Q', 0x10)), {'@'}, KeyAction::TextInput, {"@", 1}},
      {"AltGr+8: '[' (German)", AltGr(Key('8', 0x09)), {'['}, KeyAction::TextInput, {"[", 1}},
      {"Ctrl+Alt+Q (US)", With(Key('Q', 0x10), false, true, true), {}, KeyAction::Ignore, {}},
      // What ends the program and what the window does itself.
      {"Ctrl+C", With(Key('C', 0x2E), false, true, false), {3}, KeyAction::Interrupt, {}},
      {"Ctrl+Break",
       With(Key(0x03, 0x46, true), false, true, false),
       {3},
       KeyAction::Interrupt,
       {}},
      {"Pause", Key(0x13, 0x45), {}, KeyAction::Ignore, {}},
      {"Alt+Enter", With(Key(0x0D, 0x1C), false, false, true), {}, KeyAction::ToggleFullScreen, {}},
      {"Shift alone", Key(0x10, 0x2A), {}, KeyAction::TextInput, {}},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.what);
    WindowsKeyboard keyboard;
    const KeyMeaning meaning = keyboard.KeyDown(p.down);
    EXPECT_EQ(meaning.action, p.action);
    std::string typed(meaning.action == KeyAction::Key ? meaning.text : std::string_view());
    for (unsigned c : p.characters) typed += keyboard.Character(c);
    EXPECT_EQ(typed, p.keyText);
  }
}

TEST(Win32Keys, ACharacterIsAKeyOnlyAfterAKeyThatTypesOne) {
  WindowsKeyboard keyboard;
  EXPECT_EQ(keyboard.Character('x'), "") << "no key message before it";
  keyboard.KeyDown(With(Key('A', 0x1E), false, false, true));  // Alt+A: a key of its own
  EXPECT_EQ(keyboard.Character('a'), "");
  keyboard.KeyDown(Key(0xDE, 0x28));  // a dead key: nothing yet
  keyboard.KeyDown(Key(0x20, 0x39));  // then Space: the accent on its own, and a second one
  EXPECT_EQ(keyboard.Character('^'), "^");
  EXPECT_EQ(keyboard.Character('^'), "^");
}

}  // namespace
}  // namespace drels
