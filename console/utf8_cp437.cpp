#include "console/utf8_cp437.h"

#include <cstdint>

#include "console/cp437.h"

namespace drels {
namespace {

constexpr char kUnknown = '?';

// The code page 437 code of `c`, or kUnknown. Below 128 a code is itself.
char CodeOf(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  for (int code = 0x80; code < 0x100; ++code) {
    if (kCp437ToUnicode[static_cast<std::size_t>(code)] == c) return static_cast<char>(code);
  }
  return kUnknown;
}

// Reads one UTF-8 character at `at`, moving past it: false (and past one byte) when the bytes
// there are no well-formed character (a stray continuation, an overlong form, a surrogate).
bool Decode(std::string_view text, std::size_t& at, char32_t& c) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  int more = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    c = lead;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    more = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return false;
  }
  std::size_t next = at;
  for (int i = 0; i < more; ++i, ++next) {
    if (next >= text.size()) return false;
    const auto byte = static_cast<unsigned char>(text[next]);
    if ((byte & 0xC0) != 0x80) return false;
    c = c << 6 | (byte & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  at = next;
  return true;
}

}  // namespace

std::string Utf8ToCp437(std::string_view utf8) {
  std::string codes;
  codes.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    codes += Decode(utf8, at, c) ? CodeOf(c) : kUnknown;
  }
  return codes;
}

}  // namespace drels
