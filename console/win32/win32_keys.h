#pragma once

#include <string>
#include <string_view>

#include "console/kit/pc_keyboard.h"

// Reading a window's key messages needs nothing of Windows itself: this part is plain C++ over
// the console's table of the PC keyboard, built on every platform so the tests can run it.
namespace drels {

// A key going down in a window (WM_KEYDOWN or WM_SYSKEYDOWN), as far as the keyboard needs it.
struct WindowsKeyDown {
  unsigned virtualKey = 0;  // wParam
  unsigned scanCode = 0;    // bits 16 to 23 of lParam: the PC's own scan code
  bool extended = false;    // bit 24: the key of the enhanced keyboard (the cursor block's)
  bool repeat = false;      // bit 30: the key was down already (typematic repeat)
  // What the key types unshifted on the keyboard layout (MapVirtualKey's MAPVK_VK_TO_CHAR),
  // 0 for none.
  char unshifted = 0;
  // The modifiers held (GetKeyState), Num Lock as it is toggled.
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
  // The right Alt key with the left Ctrl key that Windows adds to it on a layout with AltGr:
  // the layout types its third characters, neither Ctrl nor Alt to the PC.
  bool altGr = false;
};

// The PC key that a key message is: the function, editing, cursor and keypad keys by their scan
// codes (which are the PC's), Pause and Ctrl+Break by their virtual keys, and the letter, digit,
// Space and punctuation keys by what they are on the layout, so Ctrl+A and Alt+A are the keys
// that show A. The keypad's keys follow Windows' own reading of Num Lock and Shift.
PcKeyPress ReadWindowsKey(const WindowsKeyDown& down);

// Printable characters arrive as WM_CHAR after the key message of the same press, so that every
// layout types what its keys show. A key message that means something else (Alt+A, Ctrl+F1,
// Tab, Enter) is given by the key message alone: the characters of that same press are dropped,
// or the key would arrive twice or as the wrong key. Fed every key message and character in
// order.
class WindowsKeyboard {
 public:
  KeyMeaning KeyDown(const WindowsKeyDown& down);
  // The key text of one WM_CHAR's UTF-16 code unit: a printable ASCII character after a key that
  // types one; "" for anything else (no other character has a key text on this keyboard).
  std::string_view Character(unsigned codeUnit);

 private:
  bool typesText_ = false;  // the last key message was one whose characters are keys
  char text_[1] = {};
};

}  // namespace drels
