#pragma once

namespace drels {

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// Where the 640 x 480 picture goes on an output of the given size: scaled by the largest whole
// factor that fits and centred, so every pixel becomes the same square of pixels; on an output
// smaller than the picture, shrunk to fit with its shape kept.
PictureRect FitPicture(int outputWidth, int outputHeight);

// The whole factor for a window on a desktop area of the given size, leaving room for the
// window's frame; at least 1.
int WindowScale(int areaWidth, int areaHeight);

}  // namespace drels
