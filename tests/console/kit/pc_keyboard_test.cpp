/*
 * Checks what ReadPcKey makes of a key, its character and the modifiers held: an action and, for
 * KeyAction::Key, the text a program reads. That text is one byte for a plain or control character
 * and two for the other keys, NUL and then a code. A table pins single answers, and two sweeps
 * then look for silent keys and for texts that collide. Ext and Ctl build the expected texts in
 * static storage, which lets the table hold mere views of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console/kit/pc_keyboard.h"

namespace drels {
namespace {

// One row of the table: what is pressed and what must come of it. The text is empty for each
// action other than Key, and that emptiness is checked too.
struct Case {
  PcKey key;
  // Set for letters, digits and symbols, which share one PcKey value per group and are told apart
  // by it; 0 for keys that have a value of their own.
  char character;
  PcModifiers modifiers;
  KeyAction action;
  std::string_view text;
};

// Modifiers not named keep their defaults. The designators have to follow the order in which
// PcModifiers declares its members.
constexpr PcModifiers kPlain{};
constexpr PcModifiers kShift{.shift = true};
constexpr PcModifiers kCtrl{.ctrl = true};
constexpr PcModifiers kAlt{.alt = true};
constexpr PcModifiers kNumLock{.numLock = true};
// The two cancel out on the keypad, so Keypad8 gives the cursor key again, while either one alone
// makes it a digit.
constexpr PcModifiers kShiftNumLock{.shift = true, .numLock = true};
// Belongs to neither the Ctrl nor the Alt form: the letter, digit and Space tried with it must be
// ignored.
constexpr PcModifiers kCtrlAlt{.ctrl = true, .alt = true};

// Gives the two-byte text of a key without a character: Ext(68) is the bytes 00 44. Every code has
// its own row, so views from earlier calls stay valid and unchanged while the table is built. The
// code must lie in 0 to 255.
std::string_view Ext(int code) {
  static char texts[256][2];
  texts[code][0] = '\0';
  texts[code][1] = static_cast<char>(code);
  // The length is given outright, because a view made from the bare pointer would stop at the
  // leading NUL and be empty.
  return {texts[code], 2};
}
// Gives a one-byte text, with a slot for each value so that views do not disturb one another. The
// value must lie in 0 to 127; Ctrl+Backspace uses the last slot.
std::string_view Ctl(int c) {
  static char texts[128];
  texts[c] = static_cast<char>(c);
  return {&texts[c], 1};
}

// Spells a text as two hex digits a byte, so that a failed comparison shows NUL and control
// characters legibly: Ext(134) reads "0086".
std::string Hex(std::string_view text) {
  std::string hex;
  for (char c : text) {
    constexpr char kDigits[] = "0123456789abcdef";
    // Where char is signed, a code such as 134 is negative and would index before the digits; as
    // unsigned it splits into 8 and 6.
    const auto u = static_cast<unsigned char>(c);
    hex += kDigits[u >> 4];
    hex += kDigits[u & 15];
  }
  return hex;
}

TEST(PcKeyboard, EveryKeyAndModifierGivesThePcsKeyText) {
  // The rows mostly pin the ends of runs. F1 to F10 take 84 to 93 with Shift, 94 to 103 with Ctrl
  // and 104 to 113 with Alt; F11 and F12 follow in pairs from 135. Ctrl counts letters by the
  // alphabet, a = 1 to z = 26, but Alt counts along the keyboard's rows: q to p is 16 to 25, a to
  // l 30 to 38, z to m 44 to 50. Alt with a digit runs from 1 = 120 to 9 = 128, and 0 comes last
  // at 129, as on the keyboard.
  const Case cases[] = {
      // Function keys in their four forms.
      {PcKey::F1, 0, kPlain, KeyAction::Key, key::F1},
      {PcKey::F10, 0, kPlain, KeyAction::Key, Ext(68)},
      {PcKey::F11, 0, kPlain, KeyAction::Key, key::F11},
      {PcKey::F12, 0, kPlain, KeyAction::Key, Ext(134)},
      {PcKey::F1, 0, kShift, KeyAction::Key, Ext(84)},
      {PcKey::F10, 0, kShift, KeyAction::Key, Ext(93)},
      {PcKey::F11, 0, kShift, KeyAction::Key, Ext(135)},
      {PcKey::F12, 0, kShift, KeyAction::Key, Ext(136)},
      {PcKey::F1, 0, kCtrl, KeyAction::Key, Ext(94)},
      {PcKey::F10, 0, kCtrl, KeyAction::Key, Ext(103)},
      {PcKey::F11, 0, kCtrl, KeyAction::Key, Ext(137)},
      {PcKey::F12, 0, kCtrl, KeyAction::Key, Ext(138)},
      {PcKey::F1, 0, kAlt, KeyAction::Key, Ext(104)},
      {PcKey::F10, 0, kAlt, KeyAction::Key, Ext(113)},
      {PcKey::F11, 0, kAlt, KeyAction::Key, Ext(139)},
      {PcKey::F12, 0, kAlt, KeyAction::Key, Ext(140)},
      // Control keys.
      {PcKey::Tab, 0, kPlain, KeyAction::Key, Ctl(9)},
      {PcKey::Tab, 0, kShift, KeyAction::Key, Ext(15)},
      {PcKey::Backspace, 0, kPlain, KeyAction::Key, Ctl(8)},
      {PcKey::Backspace, 0, kCtrl, KeyAction::Key, Ctl(127)},
      {PcKey::Enter, 0, kPlain, KeyAction::Key, key::Enter},
      {PcKey::KeypadEnter, 0, kPlain, KeyAction::Key, key::Enter},
      {PcKey::Enter, 0, kCtrl, KeyAction::Key, Ctl(10)},
      {PcKey::Escape, 0, kPlain, KeyAction::Key, key::Escape},
      // Cursor and editing keys; Shift leaves them as they are.
      {PcKey::Home, 0, kPlain, KeyAction::Key, Ext(71)},
      {PcKey::Up, 0, kPlain, KeyAction::Key, key::Up},
      {PcKey::Up, 0, kShift, KeyAction::Key, key::Up},
      {PcKey::PageUp, 0, kPlain, KeyAction::Key, Ext(73)},
      {PcKey::Left, 0, kPlain, KeyAction::Key, key::Left},
      {PcKey::Right, 0, kPlain, KeyAction::Key, key::Right},
      {PcKey::End, 0, kPlain, KeyAction::Key, Ext(79)},
      {PcKey::Down, 0, kPlain, KeyAction::Key, key::Down},
      {PcKey::PageDown, 0, kPlain, KeyAction::Key, Ext(81)},
      {PcKey::Insert, 0, kPlain, KeyAction::Key, Ext(82)},
      {PcKey::Delete, 0, kPlain, KeyAction::Key, Ext(83)},
      {PcKey::Left, 0, kCtrl, KeyAction::Key, Ext(115)},
      {PcKey::Right, 0, kCtrl, KeyAction::Key, Ext(116)},
      {PcKey::End, 0, kCtrl, KeyAction::Key, Ext(117)},
      {PcKey::PageDown, 0, kCtrl, KeyAction::Key, Ext(118)},
      {PcKey::Home, 0, kCtrl, KeyAction::Key, Ext(119)},
      {PcKey::PageUp, 0, kCtrl, KeyAction::Key, Ext(132)},
      // Letters and digits: Ctrl and Alt forms; the plain ones come from text input.
      {PcKey::Letter, 'a', kCtrl, KeyAction::Key, Ctl(1)},
      {PcKey::Letter, 'z', kCtrl, KeyAction::Key, Ctl(26)},
      {PcKey::Letter, 'q', kAlt, KeyAction::Key, Ext(16)},
      {PcKey::Letter, 'p', kAlt, KeyAction::Key, Ext(25)},
      {PcKey::Letter, 'a', kAlt, KeyAction::Key, Ext(30)},
      {PcKey::Letter, 'l', kAlt, KeyAction::Key, Ext(38)},
      {PcKey::Letter, 'z', kAlt, KeyAction::Key, Ext(44)},
      {PcKey::Letter, 'm', kAlt, KeyAction::Key, Ext(50)},
      {PcKey::Digit, '1', kAlt, KeyAction::Key, Ext(120)},
      {PcKey::Digit, '2', kAlt, KeyAction::Key, Ext(121)},
      {PcKey::Digit, '6', kAlt, KeyAction::Key, Ext(125)},
      {PcKey::Digit, '9', kAlt, KeyAction::Key, Ext(128)},
      {PcKey::Digit, '0', kAlt, KeyAction::Key, Ext(129)},
      // Of the digits only 2 (Ctrl+@, NUL) and 6 (Ctrl+^) have a Ctrl form.
      {PcKey::Digit, '2', kCtrl, KeyAction::Key, Ext(3)},
      {PcKey::Digit, '6', kCtrl, KeyAction::Key, Ctl(30)},
      {PcKey::Digit, '1', kCtrl, KeyAction::Ignore, {}},
      {PcKey::Digit, '0', kCtrl, KeyAction::Ignore, {}},
      {PcKey::Digit, '2', kCtrlAlt, KeyAction::Ignore, {}},
      // Space keeps its character with Ctrl and Alt; the punctuation keys give the control
      // characters 27 to 31 with Ctrl, where they have one, and NUL and a scan code with Alt.
      {PcKey::Symbol, ' ', kCtrl, KeyAction::Key, " "},
      {PcKey::Symbol, ' ', kAlt, KeyAction::Key, " "},
      {PcKey::Symbol, '[', kCtrl, KeyAction::Key, Ctl(27)},
      {PcKey::Symbol, '\\', kCtrl, KeyAction::Key, Ctl(28)},
      {PcKey::Symbol, ']', kCtrl, KeyAction::Key, Ctl(29)},
      {PcKey::Symbol, '-', kCtrl, KeyAction::Key, Ctl(31)},
      {PcKey::Symbol, '=', kCtrl, KeyAction::Ignore, {}},
      {PcKey::Symbol, ';', kCtrl, KeyAction::Ignore, {}},
      {PcKey::Symbol, '-', kAlt, KeyAction::Key, Ext(130)},
      {PcKey::Symbol, '=', kAlt, KeyAction::Key, Ext(131)},
      {PcKey::Symbol, '[', kAlt, KeyAction::Key, Ext(26)},
      {PcKey::Symbol, ']', kAlt, KeyAction::Key, Ext(27)},
      {PcKey::Symbol, '\\', kAlt, KeyAction::Key, Ext(43)},
      {PcKey::Symbol, ';', kAlt, KeyAction::Key, Ext(39)},
      {PcKey::Symbol, '\'', kAlt, KeyAction::Key, Ext(40)},
      {PcKey::Symbol, '`', kAlt, KeyAction::Key, Ext(41)},
      {PcKey::Symbol, ',', kAlt, KeyAction::Key, Ext(51)},
      {PcKey::Symbol, '.', kAlt, KeyAction::Key, Ext(52)},
      {PcKey::Symbol, '/', kAlt, KeyAction::Key, Ext(53)},
      {PcKey::Symbol, ' ', kPlain, KeyAction::TextInput, {}},
      {PcKey::Symbol, '[', kShift, KeyAction::TextInput, {}},
      {PcKey::Symbol, ' ', kCtrlAlt, KeyAction::Ignore, {}},
      {PcKey::Symbol, '+', kAlt, KeyAction::Ignore, {}},
      {PcKey::Letter, 'a', kPlain, KeyAction::TextInput, {}},
      {PcKey::Letter, 'a', kShift, KeyAction::TextInput, {}},
      {PcKey::Digit, '7', kPlain, KeyAction::TextInput, {}},
      {PcKey::Other, 0, kPlain, KeyAction::TextInput, {}},
      {PcKey::Other, 0, kShift, KeyAction::TextInput, {}},
      {PcKey::Other, 0, kCtrl, KeyAction::Ignore, {}},
      {PcKey::Letter, 'a', kCtrlAlt, KeyAction::Ignore, {}},
      // The keypad: digits with Num Lock on (Shift turns it around), the grey keys without.
      {PcKey::Keypad8, 0, kNumLock, KeyAction::TextInput, {}},
      {PcKey::KeypadPeriod, 0, kNumLock, KeyAction::TextInput, {}},
      {PcKey::Keypad8, 0, kShift, KeyAction::TextInput, {}},
      {PcKey::Keypad8, 0, kShiftNumLock, KeyAction::Key, key::Up},
      {PcKey::Keypad7, 0, kPlain, KeyAction::Key, Ext(71)},
      {PcKey::Keypad8, 0, kPlain, KeyAction::Key, key::Up},
      {PcKey::Keypad9, 0, kPlain, KeyAction::Key, Ext(73)},
      {PcKey::Keypad4, 0, kPlain, KeyAction::Key, key::Left},
      {PcKey::Keypad6, 0, kPlain, KeyAction::Key, key::Right},
      {PcKey::Keypad1, 0, kPlain, KeyAction::Key, Ext(79)},
      {PcKey::Keypad2, 0, kPlain, KeyAction::Key, key::Down},
      {PcKey::Keypad3, 0, kPlain, KeyAction::Key, Ext(81)},
      {PcKey::Keypad0, 0, kPlain, KeyAction::Key, Ext(82)},
      {PcKey::KeypadPeriod, 0, kPlain, KeyAction::Key, Ext(83)},
      {PcKey::Keypad7, 0, kCtrl, KeyAction::Key, Ext(119)},
      {PcKey::Keypad8, 0, kAlt, KeyAction::Ignore, {}},
      // The keys that keep their jobs.
      {PcKey::Enter, 0, kAlt, KeyAction::ToggleFullScreen, {}},
      {PcKey::KeypadEnter, 0, kAlt, KeyAction::ToggleFullScreen, {}},
      {PcKey::Letter, 'c', kCtrl, KeyAction::Interrupt, {}},
      {PcKey::Break, 0, kCtrl, KeyAction::Interrupt, {}},
      {PcKey::Break, 0, kPlain, KeyAction::Ignore, {}},
  };
  for (const Case& c : cases) {
    const KeyMeaning meaning = ReadPcKey({c.key, c.character, c.modifiers});
    // All rows run through the same two checks, so the trace is what tells which row failed; the
    // key appears as its number in PcKey.
    SCOPED_TRACE(testing::Message()
                 << "key " << static_cast<int>(c.key) << " '" << c.character << "' shift "
                 << c.modifiers.shift << " ctrl " << c.modifiers.ctrl << " alt " << c.modifiers.alt
                 << " num lock " << c.modifiers.numLock);
    // Compared as ints so that a failure prints plain numbers for the two actions.
    EXPECT_EQ(static_cast<int>(meaning.action), static_cast<int>(c.action));
    EXPECT_EQ(Hex(meaning.text), Hex(c.text));
  }
}

// Both loops step through PcKey by number, so they rely on F1 to F12, and Insert to Right,
// standing together in the enum. A key put between them would be held to the same rules.
TEST(PcKeyboard, EveryFunctionAndCursorKeyGivesATextInEveryForm) {
  // No key of these is silent in any single-modifier form, and no two forms of one key share a
  // text (so Ctrl+F1 is never taken for F1).
  for (int k = static_cast<int>(PcKey::F1); k <= static_cast<int>(PcKey::F12); ++k) {
    // Holds the texts of one key only and starts afresh for the next, so texts are not compared
    // between different keys here.
    std::string seen[4];
    const PcModifiers forms[4] = {kPlain, kShift, kCtrl, kAlt};
    for (int f = 0; f < 4; ++f) {
      const KeyMeaning meaning = ReadPcKey({static_cast<PcKey>(k), 0, forms[f]});
      // An ASSERT leaves the whole test at the first silent form, before its text is compared with
      // the others.
      ASSERT_EQ(meaning.action, KeyAction::Key) << "key " << k << " form " << f;
      ASSERT_EQ(meaning.text.size(), 2u);
      seen[f] = std::string(meaning.text);
      // Compares with the earlier forms only, which still covers each pair once: 0 + 1 + 2 + 3 = 6
      // comparisons a key.
      for (int g = 0; g < f; ++g) EXPECT_NE(seen[f], seen[g]) << "key " << k;
    }
  }
  for (int k = static_cast<int>(PcKey::Insert); k <= static_cast<int>(PcKey::Right); ++k) {
    // Shift is left out, as it changes nothing on these keys. The table has no Alt row for them,
    // so this is where their Alt forms are asked for, by action and not by text.
    for (const PcModifiers& m : {kPlain, kCtrl, kAlt}) {
      EXPECT_EQ(ReadPcKey({static_cast<PcKey>(k), 0, m}).action, KeyAction::Key) << "key " << k;
    }
  }
}

TEST(PcKeyboard, EveryKeyOfTheMainBlockHasAnAltFormOfItsOwn) {
  // Alt gives each key its own scan code (Space aside, which keeps its character), so that no
  // two keys of the main block are taken for one another.
  std::vector<std::pair<std::string, std::string>> seen;  // key text, key
  // Checks one key against all those added before it, then adds it. A failed ASSERT returns from
  // the lambda only, so that key is not recorded and the sweep goes on with the next.
  auto add = [&](PcKey key, char c) {
    const KeyMeaning meaning = ReadPcKey({key, c, kAlt});
    ASSERT_EQ(meaning.action, KeyAction::Key) << "Alt+" << c;
    ASSERT_EQ(meaning.text.size(), 2u) << "Alt+" << c;
    for (const auto& [text, other] : seen) {
      EXPECT_NE(text, meaning.text) << "Alt+" << c << " and Alt+" << other;
    }
    // The key's own character is kept beside its text, so that a collision can name both keys.
    seen.emplace_back(std::string(meaning.text), std::string(1, c));
  };
  // The three loops add 26 letters, 10 digits and 11 symbols. All 47 share one list, so a letter's
  // code is also compared with those of digits and symbols.
  for (char c = 'a'; c <= 'z'; ++c) add(PcKey::Letter, c);
  for (char c = '0'; c <= '9'; ++c) add(PcKey::Digit, c);
  // Going through a string_view leaves out the literal's closing NUL, which a loop over the bare
  // literal would hand to add as a twelfth symbol.
  for (char c : std::string_view("-=[]\\;'`,./")) add(PcKey::Symbol, c);
}

}  // namespace
}  // namespace drels
