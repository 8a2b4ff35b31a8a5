#include "program/properties.h"

#include "builds/build.h"
#include "program/motion.h"
#include "program/panel.h"
#include "program/world_end.h"

namespace drels {
namespace {

int Index(WormId w) {
  return static_cast<int>(w);
}

// The steps every change shares once its limit test has passed: the property changes by one
// unit, the panel shows it and the worm is drawn anew.
void ChangeBy(Stage& s, WormId w, std::int16_t Worm::*property, int delta, bool eraseFirst) {
  Worm& worm = s.world.worm(w);
  if (eraseFirst) EraseWholeWorm(s, w);
  worm.*property = static_cast<std::int16_t>(worm.*property + delta);
  RefreshPanel(s);
}

}  // namespace

void Lengthen(Stage& s, WormId w) {
  Worm& worm = s.world.worm(w);
  if (worm.length >= s.world.maxLength) {
    ShowVerdict(s, w, s.build.text.winsLength[Index(w)], s.world.maxLength);
  }
  // The new head lies on the old one, so nothing needs erasing first.
  ChangeBy(s, w, &Worm::length, +1, false);
  worm.bodyX[worm.length] = worm.bodyX[worm.length - 1];
  worm.bodyY[worm.length] = worm.bodyY[worm.length - 1];
  DrawWholeWorm(s, w);
}

void Shorten(Stage& s, WormId w) {
  if (s.world.worm(w).length <= 1) {
    ShowVerdict(s, w, s.build.text.diesLength[Index(w)], std::nullopt);
  }
  ChangeBy(s, w, &Worm::length, -1, true);
  DrawWholeWorm(s, w);
}

void Thicken(Stage& s, WormId w) {
  if (s.world.worm(w).thickness >= s.world.maxThickness) {
    ShowVerdict(s, w, s.build.text.winsThickness[Index(w)], s.world.maxThickness);
  }
  ChangeBy(s, w, &Worm::thickness, +1, true);
  DrawWholeWorm(s, w);
}

void Thin(Stage& s, WormId w) {
  if (s.world.worm(w).thickness <= 1) {
    ShowVerdict(s, w, s.build.text.diesThickness[Index(w)], std::nullopt);
  }
  ChangeBy(s, w, &Worm::thickness, -1, true);
  DrawWholeWorm(s, w);
}

void Stretch(Stage& s, WormId w) {
  if (s.world.worm(w).stretch >= s.world.maxStretch) {
    ShowVerdict(s, w, s.build.text.winsStretch[Index(w)], s.world.maxStretch);
  }
  // Stretch does not show in the drawing: worm 2 is only drawn again over itself.
  ChangeBy(s, w, &Worm::stretch, +1, w == WormId::One);
  DrawWholeWorm(s, w);
}

void Shrink(Stage& s, WormId w) {
  if (s.world.worm(w).stretch <= 1) {
    ShowVerdict(s, w, s.build.text.diesStretch[Index(w)], std::nullopt);
  }
  ChangeBy(s, w, &Worm::stretch, -1, true);
  DrawWholeWorm(s, w);
}

}  // namespace drels
