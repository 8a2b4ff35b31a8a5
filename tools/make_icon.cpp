// Build-time generator: draws the program's icon (packaging/drels.svg) as a small bitmap and
// writes it as a C++ table, so the window carries its icon without reading a file at run time;
// as a Windows icon file of several sizes, for the programs' resources; or as a PNG file (the web
// page's icons for an installed app).
//
//   make_icon ICON.svg SIZE OUTPUT.cpp
//   make_icon ICON.svg SIZE,SIZE,... OUTPUT.ico
//   make_icon ICON.svg SIZE OUTPUT.png
//
// It reads only what that drawing uses: <rect> (x, y, width, height, rx) and <circle> (cx, cy,
// r), filled or stroked in #RRGGBB colours, with fill, stroke and stroke-width set on the shape
// or on the <g> around it. Each pixel is the mean of 8 x 8 samples, so edges are smooth.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

using Attributes = std::map<std::string, std::string>;

struct Shape {
  bool circle = false;
  double x = 0, y = 0, width = 0, height = 0, rx = 0;  // a rect, or a circle's centre and r in rx
  std::optional<std::uint32_t> fill, stroke;
  double strokeWidth = 1;
};

Attributes ReadAttributes(const std::string& tag) {
  Attributes attributes;
  static const std::regex kAttribute(R"re(([a-zA-Z-]+)="([^"]*)")re");
  for (auto it = std::sregex_iterator(tag.begin(), tag.end(), kAttribute);
       it != std::sregex_iterator(); ++it) {
    attributes[(*it)[1]] = (*it)[2];
  }
  return attributes;
}

std::optional<std::uint32_t> Colour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;  // "none"
  return static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

double Number(const Attributes& a, const std::string& name) {
  const auto it = a.find(name);
  return it == a.end() ? 0 : std::stod(it->second);
}

// The shapes in drawing order; the attributes of enclosing groups apply where a shape has none.
std::vector<Shape> ReadShapes(const std::string& svg, double& canvas) {
  std::vector<Shape> shapes;
  std::vector<Attributes> groups;
  static const std::regex kTag(R"(<(/?)([a-z]+)([^>]*)>)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kTag); it != std::sregex_iterator();
       ++it) {
    const std::string name = (*it)[2];
    const bool closing = (*it)[1] == "/";
    const std::string body = (*it)[3];
    Attributes a = ReadAttributes(body);
    if (name == "svg" && !closing) canvas = Number(a, "width");
    if (name == "g") {
      if (closing) {
        if (!groups.empty()) groups.pop_back();
      } else {
        Attributes inherited = groups.empty() ? Attributes{} : groups.back();
        for (const auto& [key, value] : a) inherited[key] = value;
        groups.push_back(inherited);
      }
      continue;
    }
    if (closing || (name != "rect" && name != "circle")) continue;
    if (!groups.empty()) a.insert(groups.back().begin(), groups.back().end());
    Shape s;
    s.circle = name == "circle";
    if (s.circle) {
      s.x = Number(a, "cx");
      s.y = Number(a, "cy");
      s.rx = Number(a, "r");
    } else {
      s.x = Number(a, "x");
      s.y = Number(a, "y");
      s.width = Number(a, "width");
      s.height = Number(a, "height");
      s.rx = Number(a, "rx");
    }
    s.fill = a.count("fill") != 0 ? Colour(a["fill"]) : std::optional<std::uint32_t>(0);
    if (a.count("stroke") != 0) s.stroke = Colour(a["stroke"]);
    if (a.count("stroke-width") != 0) s.strokeWidth = Number(a, "stroke-width");
    shapes.push_back(s);
  }
  return shapes;
}

// The distance from (px, py) into the shape's outline: negative inside.
double Distance(const Shape& s, double px, double py) {
  if (s.circle) return std::hypot(px - s.x, py - s.y) - s.rx;
  // A rectangle with rounded corners of radius rx.
  const double cx = s.x + s.width / 2, cy = s.y + s.height / 2;
  const double qx = std::abs(px - cx) - (s.width / 2 - s.rx);
  const double qy = std::abs(py - cy) - (s.height / 2 - s.rx);
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - s.rx;
}

// The colour of the last shape that covers the point, if any.
std::optional<std::uint32_t> ColourAt(const std::vector<Shape>& shapes, double px, double py) {
  std::optional<std::uint32_t> colour;
  for (const Shape& s : shapes) {
    const double d = Distance(s, px, py);
    if (s.fill && d <= 0) colour = s.fill;
    if (s.stroke && std::abs(d) <= s.strokeWidth / 2) colour = s.stroke;
  }
  return colour;
}

// The drawing at size x size pixels, ARGB, row by row.
std::vector<std::uint32_t> Render(const std::vector<Shape>& shapes, double canvas, int size) {
  constexpr int kSamples = 8;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = (x + (sx + 0.5) / kSamples) * canvas / size;
          const double py = (y + (sy + 0.5) / kSamples) * canvas / size;
          if (const auto c = ColourAt(shapes, px, py)) {
            r += (*c >> 16) & 255;
            g += (*c >> 8) & 255;
            b += *c & 255;
            covered += 1;
          }
        }
      }
      const auto channel = [&](double sum) {
        return covered > 0 ? static_cast<std::uint32_t>(std::lround(sum / covered)) : 0u;
      };
      const auto alpha =
          static_cast<std::uint32_t>(std::lround(255 * covered / (kSamples * kSamples)));
      pixels.push_back(alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b));
    }
  }
  return pixels;
}

std::string CppTable(const std::vector<std::uint32_t>& pixels, int size, const char* from) {
  std::ostringstream out;
  out << "// Generated by tools/make_icon from " << from << "; do not edit.\n"
      << "#include \"console/sdl/window_icon.h\"\n\nnamespace drels {\n\n"
      << "const int kIconSize = " << size << ";\n"
      << "const std::uint32_t kIconPixels[] = {\n";
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    char pixel[16];
    std::snprintf(pixel, sizeof pixel, "0x%08x,", pixels[i]);
    out << pixel << ((i + 1) % 8 == 0 ? "\n" : " ");
  }
  out << "};\n\n}  // namespace drels\n";
  return out.str();
}

void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 255);
  out += static_cast<char>((value >> 8) & 255);
}
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A Windows icon file: each size as a 32-bit bitmap with its alpha, bottom row first, and the
// one-bit mask of its transparent pixels that older readers take instead of the alpha.
std::string IcoFile(const std::vector<std::vector<std::uint32_t>>& images,
                    const std::vector<int>& sizes) {
  std::vector<std::string> bitmaps;
  for (std::size_t n = 0; n < images.size(); ++n) {
    const int size = sizes[n];
    const int maskRowBytes = ((size + 31) / 32) * 4;
    std::string bitmap;
    Put32(bitmap, 40);  // BITMAPINFOHEADER
    Put32(bitmap, static_cast<std::uint32_t>(size));
    Put32(bitmap, static_cast<std::uint32_t>(2 * size));  // the colours and the mask
    Put16(bitmap, 1);
    Put16(bitmap, 32);
    for (int i = 0; i < 6; ++i) Put32(bitmap, 0);
    for (int y = size - 1; y >= 0; --y) {
      for (int x = 0; x < size; ++x) {
        Put32(bitmap, images[n][static_cast<std::size_t>(y * size + x)]);  // B G R A in memory
      }
    }
    for (int y = size - 1; y >= 0; --y) {
      std::string row(static_cast<std::size_t>(maskRowBytes), '\0');
      for (int x = 0; x < size; ++x) {
        if ((images[n][static_cast<std::size_t>(y * size + x)] >> 24) == 0) {
          row[static_cast<std::size_t>(x / 8)] =
              static_cast<char>(row[static_cast<std::size_t>(x / 8)] | (0x80 >> (x % 8)));
        }
      }
      bitmap += row;
    }
    bitmaps.push_back(bitmap);
  }
  std::string out;
  Put16(out, 0);
  Put16(out, 1);  // an icon
  Put16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t n = 0; n < images.size(); ++n) {
    out += static_cast<char>(sizes[n] >= 256 ? 0 : sizes[n]);
    out += static_cast<char>(sizes[n] >= 256 ? 0 : sizes[n]);
    out += '\0';  // no palette
    out += '\0';
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<std::uint32_t>(bitmaps[n].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(bitmaps[n].size());
  }
  for (const std::string& bitmap : bitmaps) out += bitmap;
  return out;
}

// The pixels (0xAARRGGBB, row by row) as a PNG file's bytes: 8-bit RGBA, every row unfiltered.
bool EncodePng(const std::vector<std::uint32_t>& pixels, int size, std::string& png) {
  std::string rows;
  for (int y = 0; y < size; ++y) {
    rows += '\0';
    for (int x = 0; x < size; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * size + x)];
      for (int shift : {16, 8, 0, 24}) rows += static_cast<char>((p >> shift) & 255);
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  packed.resize(packedSize);
  const auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  const auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc =
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    png += be32(static_cast<std::uint32_t>(data.size())) + body +
           be32(static_cast<std::uint32_t>(crc));
  };
  png = "\x89PNG\r\n\x1a\n";
  // Width, height, 8 bits a channel, colour type 6 (RGBA), deflate, adaptive filters, no
  // interlace.
  chunk("IHDR", be32(static_cast<std::uint32_t>(size)) + be32(static_cast<std::uint32_t>(size)) +
                    std::string{8, 6, 0, 0, 0});
  chunk("IDAT", packed);
  chunk("IEND", "");
  return true;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "16,32,48": the sizes, each 1 to `largest`; empty when any is not.
std::vector<int> ReadSizes(const std::string& text, int largest) {
  std::vector<int> sizes;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    const int size = std::atoi(item.c_str());
    if (size <= 0 || size > largest) return {};
    sizes.push_back(size);
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: make_icon ICON.svg SIZE OUTPUT.cpp\n"
                 "       make_icon ICON.svg SIZE,SIZE,... OUTPUT.ico\n"
                 "       make_icon ICON.svg SIZE OUTPUT.png\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  const std::string output = argv[3];
  const bool ico = EndsWith(output, ".ico");
  const bool png = EndsWith(output, ".png");
  // An icon file's entries go up to 256 pixels; a PNG for the web may be larger.
  const std::vector<int> sizes = ReadSizes(argv[2], png ? 1024 : 256);
  double canvas = 0;
  const std::vector<Shape> shapes = ReadShapes(text.str(), canvas);
  if (!in || shapes.empty() || canvas <= 0 || sizes.empty() || (!ico && sizes.size() != 1)) {
    std::fprintf(stderr, "make_icon: cannot read a drawing from %s\n", argv[1]);
    return 1;
  }
  std::vector<std::vector<std::uint32_t>> images;
  for (int size : sizes) images.push_back(Render(shapes, canvas, size));
  std::string bytes;
  if (ico) {
    bytes = IcoFile(images, sizes);
  } else if (png) {
    if (!EncodePng(images[0], sizes[0], bytes)) {
      std::fprintf(stderr, "make_icon: cannot compress the picture for %s\n", argv[3]);
      return 1;
    }
  } else {
    bytes = CppTable(images[0], sizes[0], argv[1]);
  }
  // A failed write leaves no file behind, which make would take as done.
  std::ofstream file(output, std::ios::binary);
  file << bytes;
  if (!file.flush()) {
    file.close();
    std::remove(output.c_str());
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
