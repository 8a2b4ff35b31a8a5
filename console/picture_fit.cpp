#include "console/picture_fit.h"

#include <algorithm>

#include "console/screen.h"

namespace drels {
namespace {

constexpr int kFrameAllowance = 48;  // a title bar and borders, in desktop pixels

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

int WindowScale(int areaWidth, int areaHeight) {
  return std::max(
      1, std::min(areaWidth / kScreenWidth, (areaHeight - kFrameAllowance) / kScreenHeight));
}

}  // namespace drels
