#pragma once

#include <cstdint>
#include <vector>

#include "console/kit/picture_fit.h"
#include "console/screen.h"

namespace drels {

// Rows of the 640 x 480 picture are compared in bands of this many; each band that changed
// gives one rectangle, as narrow as its changed pixels.
inline constexpr int kChangedBandRows = 16;

// The rectangles of `now` that differ from `shown` (both 640 x 480 colour indices), one per
// band of rows, top to bottom. `rects` is cleared first and keeps its storage.
void FindChangedRects(const std::uint8_t* now, const std::uint8_t* shown,
                      std::vector<PictureRect>& rects);
// The same for `screen`, looking only at its rows changed after generation `since` (the rest
// are as shown).
void FindChangedRects(const Screen& screen, const std::uint8_t* shown, std::uint64_t since,
                      std::vector<PictureRect>& rects);

// What of the screen a host has yet to show: the rectangles in which it differs from what was
// shown last, which every host presents (the window, the canvas, the GIF capture). It starts
// as if the screen as it is now, all black, had been shown.
class PictureChanges {
 public:
  explicit PictureChanges(const Screen& screen);

  // The screen may differ from what was shown: it was drawn into since, or all is owed.
  bool Pending() const { return whole_ || screen_.Generation() != generation_; }
  // The rectangles that differ from what was shown (the whole picture after ShowAllAgain), top
  // to bottom; from now on they count as shown. Empty when nothing differs.
  const std::vector<PictureRect>& Take();
  // What was shown is lost (a window exposed or resized): the next Take gives all of it.
  void ShowAllAgain() { whole_ = true; }
  // The screen as it is counts as shown, without finding what changed (nobody looks at the
  // rectangles); the next Take gives all of it.
  void SkipChanges() {
    generation_ = screen_.Generation();
    whole_ = false;
    stale_ = true;
  }

 private:
  const Screen& screen_;
  std::vector<std::uint8_t> shown_;  // the colour indices as last shown
  std::vector<PictureRect> rects_;
  std::uint64_t generation_;
  bool whole_ = false;
  bool stale_ = false;  // shown_ is not what was shown: the next Take gives all
};

}  // namespace drels
