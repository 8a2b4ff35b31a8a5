#include "console/win32/win32_keys.h"

#include <array>

namespace drels {
namespace {

// Virtual keys, as winuser.h numbers them.
constexpr unsigned kVkCancel = 0x03;  // Ctrl+Pause: Ctrl+Break
constexpr unsigned kVkSpace = 0x20;
constexpr unsigned kVkPause = 0x13;
constexpr unsigned kVkNumpad0 = 0x60;
constexpr unsigned kVkNumpad9 = 0x69;
constexpr unsigned kVkDecimal = 0x6E;
constexpr unsigned kVkOemFirst = 0xBA;  // VK_OEM_1 ... VK_OEM_8, VK_OEM_102
constexpr unsigned kVkOemLast = 0xE2;

struct ScanName {
  unsigned scanCode;
  PcKey key;          // the key without the extended flag
  PcKey extendedKey;  // with it: the enhanced keyboard's key of the same code
};

constexpr std::array<ScanName, 28> kScanCodes = {{
    {0x01, PcKey::Escape, PcKey::Other},
    {0x0E, PcKey::Backspace, PcKey::Other},
    {0x0F, PcKey::Tab, PcKey::Other},
    {0x1C, PcKey::Enter, PcKey::KeypadEnter},
    {0x3B, PcKey::F1, PcKey::Other},
    {0x3C, PcKey::F2, PcKey::Other},
    {0x3D, PcKey::F3, PcKey::Other},
    {0x3E, PcKey::F4, PcKey::Other},
    {0x3F, PcKey::F5, PcKey::Other},
    {0x40, PcKey::F6, PcKey::Other},
    {0x41, PcKey::F7, PcKey::Other},
    {0x42, PcKey::F8, PcKey::Other},
    {0x43, PcKey::F9, PcKey::Other},
    {0x44, PcKey::F10, PcKey::Other},
    {0x57, PcKey::F11, PcKey::Other},
    {0x58, PcKey::F12, PcKey::Other},
    // The keypad, and the cursor block's keys that share its codes with the extended flag.
    {0x47, PcKey::Keypad7, PcKey::Home},
    {0x48, PcKey::Keypad8, PcKey::Up},
    {0x49, PcKey::Keypad9, PcKey::PageUp},
    {0x4B, PcKey::Keypad4, PcKey::Left},
    {0x4C, PcKey::Keypad5, PcKey::Other},
    {0x4D, PcKey::Keypad6, PcKey::Right},
    {0x4F, PcKey::Keypad1, PcKey::End},
    {0x50, PcKey::Keypad2, PcKey::Down},
    {0x51, PcKey::Keypad3, PcKey::PageDown},
    {0x52, PcKey::Keypad0, PcKey::Insert},
    {0x53, PcKey::KeypadPeriod, PcKey::Delete},
    {0x46, PcKey::Other, PcKey::Break},  // Ctrl+Break's code, should its virtual key be lost
}};

bool IsKeypad(PcKey key) {
  return key >= PcKey::Keypad0 && key <= PcKey::KeypadPeriod;
}

}  // namespace

PcKeyPress ReadWindowsKey(const WindowsKeyDown& down) {
  PcKeyPress press;
  press.modifiers.shift = down.shift;
  press.modifiers.numLock = down.numLock;
  if (!down.altGr) {
    press.modifiers.ctrl = down.ctrl;
    press.modifiers.alt = down.alt;
  }
  const unsigned vk = down.virtualKey;
  if (vk == kVkPause || vk == kVkCancel) {
    press.key = PcKey::Break;
    return press;
  }
  for (const ScanName& s : kScanCodes) {
    if (s.scanCode != down.scanCode) continue;
    press.key = down.extended ? s.extendedKey : s.key;
    if (IsKeypad(press.key)) {
      // Windows has read Num Lock and Shift already: a digit's virtual key when the key types
      // its digit, a cursor key's when it moves (Shift held with Num Lock on, or Num Lock off,
      // where Windows lifts the Shift it holds for the key). The table is told that reading.
      const bool digit = (vk >= kVkNumpad0 && vk <= kVkNumpad9) || vk == kVkDecimal;
      press.modifiers.numLock = digit;
      press.modifiers.shift = false;
    }
    if (press.key != PcKey::Other) return press;
    break;
  }
  if (vk >= 'A' && vk <= 'Z') {
    press.key = PcKey::Letter;
    press.character = static_cast<char>(vk - 'A' + 'a');
  } else if (vk >= '0' && vk <= '9') {
    press.key = PcKey::Digit;
    press.character = static_cast<char>(vk);
  } else if (vk == kVkSpace) {
    press.key = PcKey::Symbol;
    press.character = ' ';
  } else if (vk >= kVkOemFirst && vk <= kVkOemLast && down.unshifted != 0 &&
             kSymbolKeys.find(down.unshifted) != std::string_view::npos) {
    press.key = PcKey::Symbol;
    press.character = down.unshifted;
  }
  return press;
}

KeyMeaning WindowsKeyboard::KeyDown(const WindowsKeyDown& down) {
  const KeyMeaning meaning = ReadPcKey(ReadWindowsKey(down));
  typesText_ = meaning.action == KeyAction::TextInput;
  return meaning;
}

std::string_view WindowsKeyboard::Character(unsigned codeUnit) {
  if (!typesText_ || codeUnit < 0x20 || codeUnit >= 0x7F) return {};
  text_[0] = static_cast<char>(codeUnit);
  return {text_, 1};
}

}  // namespace drels
