#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/headless/headless_host.h"
#include "console/stop.h"
#include "console/text_format.h"

namespace drels {
namespace {

class Text : public ::testing::Test {
 protected:
  // The characters of a row from `column` on, as the shadow grid holds them.
  std::string Row(int row, int column = 1, int count = kTextColumns) const {
    std::string text;
    for (int c = column; c < column + count && c <= kTextColumns; ++c) {
      text += static_cast<char>(console.text().At(row, c).character);
    }
    return text;
  }
  // How many pixels of a text cell have the given colour.
  int CellPixels(int row, int column, int colour) const {
    int count = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        count += console.screen().At((column - 1) * 8 + x, (row - 1) * 16 + y) == colour;
      }
    }
    return count;
  }
  void ExpectCursor(int row, int column) const {
    EXPECT_EQ(console.cursorRow(), row);
    EXPECT_EQ(console.cursorColumn(), column);
  }

  HeadlessHost host;
  Console console{host, host.Observer()};
};

TEST(FormatUsing, FillsHashFieldsRoundedAndRightAligned) {
  const struct {
    const char* format;
    std::vector<double> values;
    const char* expected;
  } cases[] = {
      {"DRELs slower  #######", {12800}, "DRELs slower    12800"},
      {"DRELs faster  #######", {1.5625}, "DRELs faster        2"},
      {"DRELs feedpoint R##  ", {40}, "DRELs feedpoint R40  "},
      {"DRELs feeding ##s    ", {2}, "DRELs feeding  2s    "},
      {"### ###### ", {17, 0}, " 17      0 "},
      {"## ## ## ", {25, 20, 15}, "25 20 15 "},
      // Exact halves go away from zero; a minus takes a position; no "-0".
      {"###", {2.5}, "  3"},
      {"###", {-2.5}, " -3"},
      {"###", {0.5}, "  1"},
      {"###", {-0.4}, "  0"},
      {"###", {1.49}, "  1"},
      {"##", {-5}, "-5"},
      // Too wide: the whole number after "%", pushing the rest to the right.
      {"### ###### ", {1000, 6}, "%1000      6 "},
      {"## ## ", {100, 3}, "%100  3 "},
      {"##", {-10}, "%-10"},
      {"#", {99.6}, "%100"},
      // More values than fields: the format starts again.
      {"#,", {1, 2, 3}, "1,2,3,"},
      // Fewer: the text stops in front of the first field without a value.
      {"a# b# c#", {7}, "a7 b"},
      {"x ## y", {}, "x "},
      // No fields: the format alone, whatever the values.
      {"DRELs sound ON       ", {1, 2}, "DRELs sound ON       "},
      {"", {5}, ""},
      {"%#", {3}, "%3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatUsing(c.format, c.values), c.expected) << '"' << c.format << '"';
  }
}

TEST(FormatUsing, OddValuesNeitherCrashNorHang) {
  const std::vector<double> values = {NAN, INFINITY, -INFINITY, 1e300, -1e300, -0.0};
  const std::string text = FormatUsing("[##]", values);
  EXPECT_EQ(text.substr(0, 5), "[%nan");
  EXPECT_NE(text.find("[ 0]"), std::string::npos);  // -0 prints as 0
  EXPECT_EQ(std::count(text.begin(), text.end(), '['), 6);
}

TEST(NumberText, IsASignBlankOrMinusTheDigitsAndABlank) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {{20, " 20 "},     {-20, "-20 "}, {0, " 0 "},       {-0.0, " 0 "},     {15, " 15 "},
               {12.5, " 12.5 "}, {0.5, " .5 "}, {-0.25, "-.25 "}, {32767, " 32767 "}};
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.expected) << c.value;
}

TEST_F(Text, ACharacterPaintsItsWholeCellAndBlanksEraseLongerTexts) {
  console.SetTextColor(10);
  console.MoveCursor(5, 3);
  console.PrintText(
      "\xDB\xDB"
      "A");  // two full blocks and a letter
  EXPECT_EQ(CellPixels(5, 3, 10), 128);
  EXPECT_EQ(CellPixels(5, 4, 10), 128);
  const int ink = CellPixels(5, 5, 10);
  EXPECT_GT(ink, 10);
  EXPECT_EQ(ink + CellPixels(5, 5, 0), 128);  // the rest of the cell is 0
  EXPECT_EQ(console.text().At(5, 5).character, 'A');
  EXPECT_EQ(console.text().At(5, 5).colour, 10);

  console.MoveCursor(5, 3);
  console.SetTextColor(15);
  console.PrintText("x  ");
  EXPECT_EQ(Row(5, 3, 3), "x  ");
  EXPECT_EQ(CellPixels(5, 4, 0), 128);
  EXPECT_EQ(CellPixels(5, 5, 0), 128);
  EXPECT_EQ(console.text().At(5, 5).colour, 15);
}

TEST_F(Text, EveryCharacterButTheBlanksHasAGlyph) {
  for (int code = 0; code < 256; ++code) {
    int ink = 0;
    for (std::uint8_t row : kGlyphs[static_cast<std::size_t>(code)]) ink += row != 0;
    const bool blank = code == 0 || code == ' ' || code == 255;
    EXPECT_EQ(ink == 0, blank) << "code " << code;
  }
  // The degree sign and the bullet operator, which the panel shows.
  EXPECT_NE(kGlyphs[248], kGlyphs[249]);
}

TEST_F(Text, TextWrapsAfterColumn80AndEndOfLineMovesToTheNextRow) {
  console.MoveCursor(1, 79);
  console.PrintText("abc");
  EXPECT_EQ(Row(1, 79, 2), "ab");
  EXPECT_EQ(Row(2, 1, 1), "c");
  ExpectCursor(2, 2);

  console.PrintText("x", Line::End);
  ExpectCursor(3, 1);

  // A full row and its line end move down once, not twice.
  console.PrintText(std::string(80, '='), Line::End);
  EXPECT_EQ(Row(3), std::string(80, '='));
  ExpectCursor(4, 1);
}

TEST_F(Text, NothingScrollsPastTheLastRow) {
  console.MoveCursor(30, 1);
  console.PrintText("last", Line::End);
  ExpectCursor(30, 1);
  console.MoveCursor(30, 80);
  console.PrintText("yz");
  EXPECT_EQ(Row(30, 80, 1), "y");
  EXPECT_EQ(Row(30, 1, 4), "zast");
  console.PrintText(std::string(500, '#'), Line::End);  // never leaves the grid
  ExpectCursor(30, 1);
}

TEST_F(Text, CursorIsHeldWithinTheGrid) {
  const struct {
    int row, column, expectedRow, expectedColumn;
  } cases[] = {{0, 0, 1, 1}, {31, 81, 30, 80}, {-5, 40, 1, 40}, {15, 200, 15, 80}};
  for (const auto& c : cases) {
    console.MoveCursor(c.row, c.column);
    ExpectCursor(c.expectedRow, c.expectedColumn);
  }
  console.SetTextColor(14);
  console.PrintText("ok");
  console.ClearScreen();
  ExpectCursor(1, 1);
  EXPECT_EQ(Row(15, 80, 1), " ");
  EXPECT_EQ(console.textColor(), 14);  // clearing keeps the colour
}

TEST_F(Text, EveryScreenPrintIsTracedOnceWhereItBegan) {
  console.SetTextColor(15);
  console.PrintText("DRELs    ???         ", Line::End);
  console.SetTextColor(3);
  console.PrintText("worm 1 wins: thickness  ");
  console.PrintNumber(20, Line::End);
  console.MoveCursor(1, 1);
  console.PrintFormatted("DRELs slower  #######", {12800}, Line::End);
  console.MoveCursor(4, 80);
  console.PrintText("a");
  console.PrintText("b\xF8\xF9");  // begins on the next row, after the wrap
  const std::vector<std::string> expected = {
      "0.0000 PRINT 1 1 15 \"DRELs    ???         \"",
      "0.0000 PRINT 2 1 3 \"worm 1 wins: thickness  \"",
      "0.0000 PRINT 2 25 3 \" 20 \"",
      "0.0000 PRINT 1 1 3 \"DRELs slower    12800\"",
      "0.0000 PRINT 4 80 3 \"a\"",
      "0.0000 PRINT 5 1 3 \"b\xC2\xB0\xE2\x88\x99\"",
  };
  EXPECT_EQ(host.TraceLines(), expected);
}

}  // namespace
}  // namespace drels
