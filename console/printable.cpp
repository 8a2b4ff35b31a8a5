/*
 * Makes text showable on one line: control bytes become escapes, other bytes pass unchanged, and
 * what a cut leaves out is counted for the caller or told in words.
 */
#include "console/printable.h"

#include <cstdio>

namespace drels {
namespace {

void Append(std::string& shown, unsigned char c) {
  if (c == '\n') {
    shown += "\\n";
  } else if (c == '\t') {
    shown += "\\t";
  } else if (c < 0x20 || c == 0x7f) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    shown += hex;
  } else {
    shown += static_cast<char>(c);
  }
}

bool ContinuesACharacter(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

std::string Printable(std::string_view text, std::size_t longest, std::size_t* left) {
  std::string shown;
  std::size_t used = 0;
  // The limit is tested before each byte, so an escape can overrun it: `longest` 3 can give four
  // characters.
  for (; used < text.size() && shown.size() < longest; ++used) {
    Append(shown, static_cast<unsigned char>(text[used]));
  }
  // A cut never falls inside a character of several bytes (those bytes are shown as they are).
  while (used < text.size() && used > 0 &&
         ContinuesACharacter(static_cast<unsigned char>(text[used]))) {
    // For C3 A9 cut after C3, this drops C3 too.
    --used;
    shown.pop_back();
  }
  if (left != nullptr) {
    *left = text.size() - used;
  } else if (used < text.size()) {
    shown += " (and " + std::to_string(text.size() - used) + " bytes more)";
  }
  return shown;
}

}  // namespace drels
