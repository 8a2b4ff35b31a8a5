#pragma once

#include <array>
#include <cstdint>

// The 16 colors of the standard PC palette, by name. A color is its index 0-15: that is what
// the screen stores, what the world keeps and what a trace prints.
namespace drels::color {

inline constexpr std::int16_t Black = 0;
inline constexpr std::int16_t Blue = 1;
inline constexpr std::int16_t Green = 2;
inline constexpr std::int16_t Cyan = 3;
inline constexpr std::int16_t Red = 4;
inline constexpr std::int16_t Magenta = 5;
inline constexpr std::int16_t Brown = 6;
inline constexpr std::int16_t LightGray = 7;
inline constexpr std::int16_t DarkGray = 8;
inline constexpr std::int16_t LightBlue = 9;
inline constexpr std::int16_t LightGreen = 10;
inline constexpr std::int16_t LightCyan = 11;
inline constexpr std::int16_t LightRed = 12;
inline constexpr std::int16_t LightMagenta = 13;
inline constexpr std::int16_t Yellow = 14;
inline constexpr std::int16_t White = 15;

inline constexpr int kCount = 16;

}  // namespace drels::color

namespace drels {

// Each color as 0xRRGGBB, indexed by the color.
inline constexpr std::array<std::uint32_t, color::kCount> kPalette = [] {
  std::array<std::uint32_t, color::kCount> rgb{};
  rgb[color::Black] = 0x000000;
  rgb[color::Blue] = 0x0000AA;
  rgb[color::Green] = 0x00AA00;
  rgb[color::Cyan] = 0x00AAAA;
  rgb[color::Red] = 0xAA0000;
  rgb[color::Magenta] = 0xAA00AA;
  rgb[color::Brown] = 0xAA5500;
  rgb[color::LightGray] = 0xAAAAAA;
  rgb[color::DarkGray] = 0x555555;
  rgb[color::LightBlue] = 0x5555FF;
  rgb[color::LightGreen] = 0x55FF55;
  rgb[color::LightCyan] = 0x55FFFF;
  rgb[color::LightRed] = 0xFF5555;
  rgb[color::LightMagenta] = 0xFF55FF;
  rgb[color::Yellow] = 0xFFFF55;
  rgb[color::White] = 0xFFFFFF;
  return rgb;
}();

}  // namespace drels
