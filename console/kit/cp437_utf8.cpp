/*
 * Looks each byte up in a Unicode table and appends that code in one to three UTF-8 bytes.
 */
#include "console/kit/cp437_utf8.h"

#include "console/cp437.h"

namespace drels {

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string utf8;
  utf8.reserve(cp437.size());
  for (char c : cp437) {
    // Without the cast, bytes from 0x80 up would be negative indices where char is signed.
    const char32_t u = kCp437ToUnicode[static_cast<unsigned char>(c)];
    if (u < 0x80) {
      utf8 += static_cast<char>(u);
    } else if (u < 0x800) {
      utf8 += static_cast<char>(0xC0 | (u >> 6));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // For example, U+2588 gives E2 96 88.
      utf8 += static_cast<char>(0xE0 | (u >> 12));
      utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return utf8;
}

}  // namespace drels
