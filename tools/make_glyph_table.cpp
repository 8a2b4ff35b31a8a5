// Build-time generator: reads GNU Unifont's .hex file (plain or gzipped) and writes the C++
// table of 8 x 16 glyphs for the 256 code page 437 characters that the console paints.
//
//   make_glyph_table UNIFONT.hex[.gz] OUTPUT.cpp
//
// A .hex line is "XXXX:HEX..." with the code point in hex and the bitmap in hex digits: 32
// digits for a glyph 8 pixels wide (16 rows of one byte), 64 for one 16 pixels wide (16 rows
// of two bytes). A wide glyph is narrowed to 8 pixels by joining each pair of columns.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "console/cp437.h"

namespace {

using Glyph = std::array<std::uint8_t, 16>;

// The whole file as text; gzip is recognised by its magic bytes, not by the name.
std::optional<std::string> ReadFontFile(const char* path) {
  gzFile file = gzopen(path, "rb");  // reads plain files unchanged
  if (file == nullptr) return std::nullopt;
  std::string text;
  std::array<char, 65536> buffer{};
  int got = 0;
  while ((got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  bool ok = got == 0;
  gzclose(file);
  if (!ok) return std::nullopt;
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<Glyph> DecodeBitmap(const std::string& hex) {
  if (hex.size() != 32 && hex.size() != 64) return std::nullopt;
  const std::size_t bytesPerRow = hex.size() / 32;
  Glyph glyph{};
  for (std::size_t row = 0; row < 16; ++row) {
    unsigned bits = 0;
    for (std::size_t i = 0; i < bytesPerRow * 2; ++i) {
      int digit = HexDigit(hex[row * bytesPerRow * 2 + i]);
      if (digit < 0) return std::nullopt;
      bits = (bits << 4) | static_cast<unsigned>(digit);
    }
    if (bytesPerRow == 2) {
      unsigned narrow = 0;
      for (int column = 0; column < 8; ++column) {
        if (bits & (3u << (14 - 2 * column))) narrow |= 0x80u >> column;
      }
      bits = narrow;
    }
    glyph[row] = static_cast<std::uint8_t>(bits);
  }
  return glyph;
}

// The glyphs of the wanted code points, read from the font's lines.
std::map<char32_t, Glyph> FindGlyphs(const std::string& text, const std::set<char32_t>& wanted) {
  std::map<char32_t, Glyph> found;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 6) continue;
    char32_t codePoint = 0;
    bool valid = true;
    for (std::size_t i = 0; i < colon; ++i) {
      int digit = HexDigit(line[i]);
      if (digit < 0) valid = false;
      codePoint = codePoint * 16 + static_cast<char32_t>(digit < 0 ? 0 : digit);
    }
    if (!valid || !wanted.contains(codePoint)) continue;
    if (auto glyph = DecodeBitmap(line.substr(colon + 1))) found[codePoint] = *glyph;
  }
  return found;
}

std::string TableSource(const std::array<Glyph, 256>& glyphs, const char* fontPath) {
  std::ostringstream out;
  out << "// Generated at build time by tools/make_glyph_table from\n// " << fontPath
      << " (GNU Unifont). Do not edit.\n\n"
      << "#include \"console/glyphs.h\"\n\nnamespace drels {\n\n"
      << "const std::array<Glyph, 256> kGlyphs = {{\n";
  for (std::size_t code = 0; code < glyphs.size(); ++code) {
    out << "    {{";
    for (std::size_t row = 0; row < 16; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", glyphs[code][row]);
      out << hex << (row + 1 < 16 ? ", " : "");
    }
    out << "}},  // " << code << "\n";
  }
  out << "}};\n\n}  // namespace drels\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_glyph_table UNIFONT.hex[.gz] OUTPUT.cpp\n");
    return 2;
  }
  const char* fontPath = argv[1];
  const char* outputPath = argv[2];
  auto text = ReadFontFile(fontPath);
  if (!text) {
    std::fprintf(stderr, "make_glyph_table: cannot read the font file %s\n", fontPath);
    return 1;
  }

  std::set<char32_t> wanted(drels::kCp437ToUnicode.begin(), drels::kCp437ToUnicode.end());
  std::map<char32_t, Glyph> found = FindGlyphs(*text, wanted);

  std::array<Glyph, 256> glyphs{};
  int missing = 0;
  for (std::size_t code = 0; code < glyphs.size(); ++code) {
    char32_t codePoint = drels::kCp437ToUnicode[code];
    if (code == 0 || codePoint == U' ') continue;  // blank cells
    auto it = found.find(codePoint);
    if (it == found.end()) {
      std::fprintf(stderr,
                   "make_glyph_table: %s has no glyph for U+%04X (code page 437 code %zu)\n",
                   fontPath, static_cast<unsigned>(codePoint), code);
      ++missing;
      continue;
    }
    glyphs[code] = it->second;
  }
  if (missing > 0) return 1;

  // Written beside the target and renamed, so an interrupted build leaves no half table.
  const std::string temporary = std::string(outputPath) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << TableSource(glyphs, fontPath);
    out.close();
    if (!out) {
      std::fprintf(stderr, "make_glyph_table: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), outputPath) != 0) {
    std::perror("make_glyph_table: rename");
    return 1;
  }
  return 0;
}
