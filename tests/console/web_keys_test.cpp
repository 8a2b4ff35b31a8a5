/*
 * Runs a table of browser keydown events through ReadBrowserKey and checks the three parts of each
 * answer: what the program does with the key, the text the key gives it, and whether the browser
 * is kept from acting on it. The rows cover plain command keys, characters typed by the layout,
 * the keypad, modified keys, and events that give no key text.
 */
#include "console/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/keys.h"

namespace drels {
namespace {

struct Case {
  const char* what;
  // Filled by position: the physical key's code, the key as the layout and locks made it, then
  // flags for Shift, Ctrl, Alt and Meta. Flags left out of a row stay at their defaults.
  BrowserKeyDown down;
  KeyAction action;
  // Texts of extended keys start with a NUL byte, so their rows give the length: "\0V" without the
  // 2 would be measured up to the NUL and come out empty.
  std::string_view text;
  // Not derived from the action: Ctrl+R is a key for the program but stays with the browser, and
  // of the two interrupts Ctrl+C is left to the browser while Ctrl+Break is not.
  bool keptFromBrowser;
};

TEST(WebKeys, KeydownEventsGiveThePcsKeyTexts) {
  // Rows that share a code show that the event's key decides: Numpad8 gives "8" or Up according to
  // its key, and KeyQ with "a" gives "a". Ctrl+R gives 0x12, as R is the 18th letter.
  const Case cases[] = {
      // The keys the program's commands use, and that must not act on the browser.
      {"F1", {"F1", "F1"}, KeyAction::Key, key::F1, true},
      {"F3 (find)", {"F3", "F3"}, KeyAction::Key, key::F3, true},
      {"F5 (reload)", {"F5", "F5"}, KeyAction::Key, key::F5, true},
      {"F11", {"F11", "F11"}, KeyAction::Key, key::F11, true},
      {"F12", {"F12", "F12"}, KeyAction::Key, key::F12, true},
      {"Shift+F3", {"F3", "F3", true}, KeyAction::Key, std::string_view("\0V", 2), true},
      {"Escape", {"Escape", "Escape"}, KeyAction::Key, key::Escape, true},
      {"Up", {"ArrowUp", "ArrowUp"}, KeyAction::Key, key::Up, true},
      {"Down", {"ArrowDown", "ArrowDown"}, KeyAction::Key, key::Down, true},
      {"Left", {"ArrowLeft", "ArrowLeft"}, KeyAction::Key, key::Left, true},
      {"Right", {"ArrowRight", "ArrowRight"}, KeyAction::Key, key::Right, true},
      {"Space (scroll)", {"Space", " "}, KeyAction::Key, key::Space, true},
      {"Enter", {"Enter", "Enter"}, KeyAction::Key, key::Enter, true},
      {"keypad Enter", {"NumpadEnter", "Enter"}, KeyAction::Key, key::Enter, true},
      {"Tab", {"Tab", "Tab"}, KeyAction::Key, std::string_view("\t", 1), true},
      // Printable characters as the layout types them.
      {"0", {"Digit0", "0"}, KeyAction::Key, key::Zero, true},
      {"'+' typed with Shift and '='", {"Equal", "+", true}, KeyAction::Key, key::Plus, true},
      {"'+' on the keypad", {"NumpadAdd", "+"}, KeyAction::Key, key::Plus, true},
      {"'-'", {"Minus", "-"}, KeyAction::Key, key::Minus, true},
      {"'.'", {"Period", "."}, KeyAction::Key, key::Period, true},
      {"'a' where a QWERTY has 'q'", {"KeyQ", "a"}, KeyAction::Key, "a", true},
      {"Shift+a", {"KeyA", "A", true}, KeyAction::Key, "A", true},
      // The keypad by Num Lock, which the browser has applied to the event's key.
      {"keypad 8, Num Lock on", {"Numpad8", "8"}, KeyAction::Key, "8", true},
      {"keypad 8, Num Lock off", {"Numpad8", "ArrowUp"}, KeyAction::Key, key::Up, true},
      {"Shift+keypad 8, Num Lock on", {"Numpad8", "ArrowUp", true}, KeyAction::Key, key::Up, true},
      // Control characters and Alt forms reach the program, and the browser keeps its
      // shortcuts (reload, new tab, address bar).
      {"Ctrl+R", {"KeyR", "r", false, true}, KeyAction::Key, std::string_view("\x12", 1), false},
      {"Alt+D",
       {"KeyD", "d", false, false, true},
       KeyAction::Key,
       std::string_view("\0 ", 2),
       false},
      {"Ctrl+F5", {"F5", "F5", false, true}, KeyAction::Key, std::string_view("\0b", 2), true},
      // Not for the program.
      {"Alt+Enter", {"Enter", "Enter", false, false, true}, KeyAction::ToggleFullScreen, "", true},
      {"Ctrl+C", {"KeyC", "c", false, true}, KeyAction::Interrupt, "", false},
      {"Ctrl+Break", {"Pause", "Cancel", false, true}, KeyAction::Interrupt, "", true},
      {"Meta+R", {"KeyR", "r", false, false, false, true}, KeyAction::Ignore, "", false},
      {"a lone Shift", {"ShiftLeft", "Shift", true}, KeyAction::Ignore, "", false},
      {"a dead key", {"BracketLeft", "Dead"}, KeyAction::Ignore, "", false},
      {"a character outside ASCII", {"Semicolon", "\xc3\xa9"}, KeyAction::Ignore, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WebKeyMeaning meaning = ReadBrowserKey(c.down);
    EXPECT_EQ(meaning.action, c.action);
    // Compared for every action, so a row that is no key for the program must also give an empty
    // text. The comparison takes in the length, and with it bytes after a NUL.
    EXPECT_EQ(meaning.text, c.text);
    EXPECT_EQ(meaning.keepFromBrowser, c.keptFromBrowser);
  }
}

}  // namespace
}  // namespace drels
