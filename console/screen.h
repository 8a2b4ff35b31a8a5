#pragma once

#include <array>
#include <cstdint>

#include "console/palette.h"

namespace drels {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The 640 x 480 indexed surface. Every real change bumps `Generation()`, so a host presents
// only frames that changed, and notes it as the row's, so that finding what changed since a
// frame compares only the rows drawn into since.
class Screen {
 public:
  std::uint8_t At(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  const std::uint8_t* Row(int y) const { return &pixels_[y * kScreenWidth]; }
  const std::uint8_t* Data() const { return pixels_.data(); }

  // Off-surface pixels are ignored (clipping).
  void Set(int x, int y, int colour);
  void Clear();

  std::uint64_t Generation() const { return generation_; }
  // The generation of the last real change to row `y`.
  std::uint64_t RowGeneration(int y) const { return rowGenerations_[y]; }

 private:
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels_{};
  std::uint64_t generation_ = 0;
  std::array<std::uint64_t, kScreenHeight> rowGenerations_{};
};

}  // namespace drels
