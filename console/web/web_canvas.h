#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace drels {

// The page's picture: the <canvas id="screen"> inside the black <div id="stage">, 640 x 480
// scaled by the largest whole factor of device pixels that fits the stage, centred, crisp. The
// button with id "full-screen" and Alt+Enter put the stage in full screen and back; there the
// browser hands Escape to the page where it allows it (Keyboard Lock).
class WebCanvas {
 public:
  WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Draws the rectangles that changed since the last frame; nothing when the screen is
  // unchanged. Returns whether it drew.
  bool Present(const Screen& screen);
  void ToggleFullScreen();

 private:
  // A rectangle of pixels, laid out as the page reads it: four ints.
  struct Rect {
    int x, y, width, height;
  };
  static constexpr std::size_t kMaxRects = 32;

  void AddChangedSpan(int y, int left, int right);
  static Rect Union(const Rect& a, const Rect& b);

  std::uint64_t shownGeneration_ = ~std::uint64_t{0};
  std::vector<std::uint8_t> shown_;  // the colour indices on the canvas
  std::vector<std::uint32_t> rgba_;  // the same as the canvas's RGBA bytes
  std::vector<Rect> rects_;          // what changed in this frame
};

}  // namespace drels
