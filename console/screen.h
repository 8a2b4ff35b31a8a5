#pragma once

#include <array>
#include <cstdint>

#include "console/palette.h"

namespace drels {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The 640 x 480 indexed surface. Every real change bumps `Generation()`, so a host presents
// only frames that changed (it finds what changed by comparing with what it shows).
class Screen {
 public:
  std::uint8_t At(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  const std::uint8_t* Row(int y) const { return &pixels_[y * kScreenWidth]; }
  const std::uint8_t* Data() const { return pixels_.data(); }

  // Off-surface pixels are ignored (clipping).
  void Set(int x, int y, int colour);
  void Clear();

  std::uint64_t Generation() const { return generation_; }

 private:
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels_{};
  std::uint64_t generation_ = 0;
};

}  // namespace drels
