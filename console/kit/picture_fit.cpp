#include "console/kit/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "console/screen.h"

namespace drels {
namespace {

constexpr int kFrameAllowance = 48;  // a title bar and borders, in desktop pixels

// Rounded to the nearest whole number, a half up (as a browser's script rounds).
int RoundHalfUp(double value) {
  const double down = std::floor(value);
  return static_cast<int>(value - down >= 0.5 ? down + 1 : down);
}

// The scale at which the picture fills an output of the given size, its shape kept.
double FillScale(int width, int height) {
  return std::min(width / static_cast<double>(kScreenWidth),
                  height / static_cast<double>(kScreenHeight));
}

}  // namespace

PictureRect FitPicture(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  const int factor = std::min(outputWidth / kScreenWidth, outputHeight / kScreenHeight);
  int width = kScreenWidth * factor;
  int height = kScreenHeight * factor;
  if (factor == 0) {
    // Compare the shapes in whole numbers: is the output narrower than 4:3?
    if (outputWidth * kScreenHeight <= outputHeight * kScreenWidth) {
      width = outputWidth;
      height = outputWidth * kScreenHeight / kScreenWidth;
    } else {
      height = outputHeight;
      width = outputHeight * kScreenWidth / kScreenHeight;
    }
  }
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

PictureRect ScaledArea(const PictureScale& s) {
  return {s.x, s.y, RoundHalfUp(kScreenWidth * s.scale), RoundHalfUp(kScreenHeight * s.scale)};
}

int BoxFactor(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const int whole = RoundHalfUp(FillScale(width, height));
  const bool near =
      std::abs(width - kScreenWidth * whole) <= 1 && std::abs(height - kScreenHeight * whole) <= 1;
  return whole >= 1 && near ? whole : 0;
}

PictureScale FillPicture(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  PictureScale fill{0, 0, FillScale(width, height)};
  const PictureRect area = ScaledArea(fill);
  fill.x = std::max(0, (width - area.width) / 2);
  fill.y = std::max(0, (height - area.height) / 2);
  return fill;
}

PictureScale FitPictureInBox(int width, int height) {
  const int factor = BoxFactor(width, height);
  if (factor > 0) return {0, 0, static_cast<double>(factor)};
  return FillPicture(width, height);
}

int WindowScale(int areaWidth, int areaHeight) {
  return std::max(
      1, std::min(areaWidth / kScreenWidth, (areaHeight - kFrameAllowance) / kScreenHeight));
}

}  // namespace drels
