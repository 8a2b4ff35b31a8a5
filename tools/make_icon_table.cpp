// Build-time generator: writes the window's icon, a PNG file that rsvg-convert drew from
// packaging/drels.svg (tools/make_icon.sh), as a C++ table, so the window carries its icon
// without reading a file at run time.
//
//   make_icon_table ICON.png OUTPUT.cpp
//
// It reads the PNG files rsvg-convert writes: square, 8 bits a channel, RGBA, not interlaced,
// any of the five row filters. Anything else is refused with a message.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

struct Image {
  int size = 0;
  std::vector<std::uint32_t> argb;  // row by row
};

std::uint32_t Be32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The header's size and the image data of every IDAT chunk, or nullopt and why in `error`.
std::optional<std::string> ReadChunks(const std::string& png, int& size, std::string& error) {
  if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    error = "not a PNG file";
    return std::nullopt;
  }
  std::string data;
  bool header = false;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = Be32(png, at);
    if (length > png.size() - at - 12) break;
    const std::string type = png.substr(at + 4, 4);
    const std::string body = png.substr(at + 8, length);
    if (type == "IHDR" && length == 13) {
      const std::uint32_t width = Be32(body, 0);
      const std::uint32_t height = Be32(body, 4);
      if (width != height || width == 0 || width > 1024 ||
          body.compare(8, 5, "\x08\x06\0\0\0", 5)) {
        error = "not a square RGBA image of 8 bits a channel, at most 1024 pixels, not interlaced";
        return std::nullopt;
      }
      size = static_cast<int>(width);
      header = true;
    } else if (type == "IDAT") {
      data += body;
    } else if (type == "IEND") {
      if (header) return data;
      break;
    }
    at += 12 + length;
  }
  error = "no header or no end";
  return std::nullopt;
}

std::optional<std::string> Inflate(const std::string& packed, std::size_t expected) {
  std::string rows(expected, '\0');
  uLongf length = static_cast<uLongf>(expected);
  if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &length,
                 reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      length != expected) {
    return std::nullopt;
  }
  return rows;
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the row filters in place: each row is a filter byte and 4 bytes a pixel.
bool Unfilter(std::string& rows, int size) {
  const std::size_t stride = static_cast<std::size_t>(size) * 4;
  for (std::size_t y = 0; y < static_cast<std::size_t>(size); ++y) {
    unsigned char* row = reinterpret_cast<unsigned char*>(&rows[y * (stride + 1)]);
    const unsigned char* up = y == 0 ? nullptr : row - (stride + 1);
    const int filter = row[0];
    for (std::size_t i = 1; i <= stride; ++i) {
      const int a = i > 4 ? row[i - 4] : 0;
      const int b = up != nullptr ? up[i] : 0;
      const int c = up != nullptr && i > 4 ? up[i - 4] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = Paeth(a, b, c);
          break;
        default:
          return false;
      }
      row[i] = static_cast<unsigned char>(row[i] + predicted);
    }
  }
  return true;
}

std::optional<Image> ReadPng(const std::string& png, std::string& error) {
  Image image;
  const std::optional<std::string> packed = ReadChunks(png, image.size, error);
  if (!packed) return std::nullopt;
  const std::size_t stride = static_cast<std::size_t>(image.size) * 4;
  std::optional<std::string> rows = Inflate(*packed, (stride + 1) * image.size);
  if (!rows || !Unfilter(*rows, image.size)) {
    error = "its image data is damaged";
    return std::nullopt;
  }
  for (int y = 0; y < image.size; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(&(*rows)[y * (stride + 1) + 1]);
    for (int x = 0; x < image.size; ++x) {
      const unsigned char* p = row + 4 * x;
      image.argb.push_back(static_cast<std::uint32_t>(p[3]) << 24 |
                           static_cast<std::uint32_t>(p[0]) << 16 |
                           static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
    }
  }
  return image;
}

std::string CppTable(const Image& image) {
  std::ostringstream out;
  out << "// Generated by tools/make_icon_table from packaging/drels.svg; do not edit.\n"
      << "#include \"console/sdl/window_icon.h\"\n\nnamespace drels {\n\n"
      << "const int kIconSize = " << image.size << ";\n"
      << "const std::uint32_t kIconPixels[] = {\n";
  for (std::size_t i = 0; i < image.argb.size(); ++i) {
    std::array<char, 16> pixel{};
    std::snprintf(pixel.data(), pixel.size(), "0x%08x,", image.argb[i]);
    out << pixel.data() << ((i + 1) % 8 == 0 ? "\n" : " ");
  }
  out << "};\n\n}  // namespace drels\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon_table ICON.png OUTPUT.cpp\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error = "cannot be read";
  const std::optional<Image> image = in ? ReadPng(png, error) : std::nullopt;
  if (!image) {
    std::fprintf(stderr, "make_icon_table: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // A failed write leaves no file behind, which make would take as done.
  const std::string output = argv[2];
  std::ofstream file(output, std::ios::binary);
  file << CppTable(*image);
  if (!file.flush()) {
    file.close();
    std::remove(output.c_str());
    std::fprintf(stderr, "make_icon_table: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
