#pragma once

#include <string>
#include <string_view>

#include "console/kit/pc_keyboard.h"

namespace drels {

// A browser's keydown event, as far as the keyboard needs it: the physical key (`code`, such as
// "F5", "KeyA", "Numpad8"), what the key types on this layout (`key`, such as "a", "+",
// "ArrowUp") and the modifiers held.
struct BrowserKeyDown {
  std::string_view code;
  std::string_view key;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

struct WebKeyMeaning {
  KeyAction action = KeyAction::Ignore;
  std::string text;  // for KeyAction::Key: the key text for the keyboard buffer
  // The browser must not act on the key (no reload on F5, no find on F3, no scrolling on the
  // arrows and Space). Combinations of Ctrl or Alt with a character key stay the browser's
  // too (reload, new tab, address bar), and so does everything with the Meta key.
  bool keepFromBrowser = false;
};

// What a key going down in the page means, through the console's one table of the PC keyboard.
// Printable characters come from the event's `key`, so every layout types what its keys show.
WebKeyMeaning ReadBrowserKey(const BrowserKeyDown& down);

}  // namespace drels
