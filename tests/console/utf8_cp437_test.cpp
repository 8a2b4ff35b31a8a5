/*
 * Runs a table of UTF-8 strings through Utf8ToCp437 and compares each result with the expected
 * code page 437 bytes.
 */
#include "console/utf8_cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace drels {
namespace {

TEST(Utf8ToCp437, EachCharacterAsItsCodeOrAQuestionMark) {
  const struct {
    const char* name;
    std::string utf8;
    // A whole character outside the page becomes one '?', however many bytes it took (F0 9F 98 80
    // gives one), but malformed input gives one per byte: the cut-off E6 97 gives two.
    std::string cp437;
  } cases[] = {
      {"ASCII", "cannot open /tmp/DRELS.txt", "cannot open /tmp/DRELS.txt"},
      {"letters of the code page", "Documenten \u00e9 \u00fc \u00c7\u00bd\u2500",
       "Documenten \x82 \x81 \x80\xAB\xC4"},
      {"letters outside it", "\u65e5\u672c \u20ac", "?? ?"},
      {"a character of four bytes", "\U0001F600.txt", "?.txt"},
      {"bytes of no character",
       "a\xFF"
       "b\x80"
       "c\xC0\xAF"
       "d\xE6\x97",
       "a?b?c??d??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.name;
  }
}

}  // namespace
}  // namespace drels
