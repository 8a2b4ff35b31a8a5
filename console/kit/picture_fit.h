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

// The picture scaled by `scale` output pixels to each of its pixels, whole or not, with its top
// left corner at (x, y).
struct PictureScale {
  int x = 0;
  int y = 0;
  double scale = 0;
  friend bool operator==(const PictureScale&, const PictureScale&) = default;
};

// The output pixels that the picture covers at `s`: round(640 scale) x round(480 scale) from
// (x, y).
PictureRect ScaledArea(const PictureScale& s);

// The picture at the scale that fills an output of the given size, its shape kept, centred.
PictureScale FillPicture(int width, int height);

// The whole factor that a box of this size was made for, give or take the device pixel that a
// browser's rounding may add or take; 0 when it was made for none.
int BoxFactor(int width, int height);

// Where the picture goes in a box that a page's layout sized for it, in the box's device
// pixels: in a box of a whole factor (BoxFactor) that factor from the box's top left corner,
// each pixel a square; in any other the scale that fills the box (FillPicture).
PictureScale FitPictureInBox(int width, int height);

// The whole factor for a window on a desktop area of the given size, leaving room for the
// window's frame; at least 1.
int WindowScale(int areaWidth, int areaHeight);

}  // namespace drels
