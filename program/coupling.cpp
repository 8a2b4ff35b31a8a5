#include "program/coupling.h"

#include <cmath>

#include "builds/build.h"
#include "builds/tunes.h"
#include "console/console.h"
#include "console/palette.h"
#include "program/motion.h"
#include "program/numeric.h"
#include "program/panel.h"

namespace drels {
namespace {

// One unit of the share-out: both worm creatures are erased, the unit changes hands, both are
// drawn again, the panel shows the new values and the phrase sounds.
template <typename MoveUnit>
void ShareOutStep(Stage& s, MoveUnit moveUnit) {
  // Erasing comes first because it repaints the circles from the present lengths, thicknesses and
  // positions, which moveUnit changes.
  EraseWholeWorm(s, WormId::One);
  EraseWholeWorm(s, WormId::Two);
  moveUnit();
  DrawWholeWorm(s, WormId::One);
  DrawWholeWorm(s, WormId::Two);
  RefreshPanel(s);
  s.console.PlayMusic(tune::ShareOutPhrase);
}

// A unit of length is a circle, changing hands where the pair touched: the chaser's head and
// the other's tail.
void ShareOutLengths(Stage& s, Worm& a, Worm& b) {
  // The worm that starts shorter ends equal or one longer: 5 and 8 become 6 and 7, then 7 and 6.
  // The sum stays the same.
  if (a.length < b.length) {
    while (a.length < b.length) {
      ShareOutStep(s, [&] {
        a.bodyX[a.length + 1] = b.bodyX[0];
        a.bodyY[a.length + 1] = b.bodyY[0];
        for (int i = 0; i < b.length; ++i) {
          b.bodyX[i] = b.bodyX[i + 1];
          b.bodyY[i] = b.bodyY[i + 1];
        }
        --b.length;
        ++a.length;
      });
    }
  } else {
    while (b.length < a.length) {
      ShareOutStep(s, [&] {
        // Copies from the head down, so that no entry is overwritten before it has moved; entry 0
        // is then free for the new tail.
        for (int i = b.length; i >= 0; --i) {
          b.bodyX[i + 1] = b.bodyX[i];
          b.bodyY[i + 1] = b.bodyY[i];
        }
        b.bodyX[0] = a.bodyX[a.length];
        b.bodyY[0] = a.bodyY[a.length];
        ++b.length;
        --a.length;
      });
    }
  }
}

void ShareOut(Stage& s, std::int16_t& a, std::int16_t& b) {
  if (a < b) {
    while (a < b)
      ShareOutStep(s, [&] {
        --b;
        ++a;
      });
  } else {
    while (b < a)
      ShareOutStep(s, [&] {
        --a;
        ++b;
      });
  }
}

}  // namespace

void StartCoupling(Stage& s, WormId chaser) {
  World& world = s.world;
  Worm& worm = world.worm(chaser);
  s.console.PlayMusic(tune::Fanfare);
  world.messageText = s.build.text.coupling;
  s.console.SetTextColor(worm.headColour);
  world.melody = tune::CouplingMelody;
  RefreshPanel(s);
  worm.Request(RequestKind::Couple) = RequestState::OnTheWay;
  // A chase places no disc, but this state keeps RandomEvent from starting anything else
  // meanwhile.
  world.feedState = FeedState::FeedPointOut;
}

void ExchangeGenes(Stage& s, WormId chaser) {
  Worm& a = s.world.worm(chaser);
  Worm& b = s.world.worm(Other(chaser));
  ShareOutLengths(s, a, b);
  ShareOut(s, a.thickness, b.thickness);
  ShareOut(s, a.stretch, b.stretch);
}

void Repel(Stage& s, WormId w) {
  World& world = s.world;
  Worm& worm = world.worm(w);
  const Worm& other = world.worm(Other(w));
  const float dx = static_cast<float>(other.bodyX[other.length] - worm.nextX);
  const float dy = static_cast<float>(other.bodyY[other.length] - worm.nextY);
  const float d = std::sqrt(dx * dx + dy * dy);
  const float radius = static_cast<float>(world.feedPoint.radius);
  const float hx = static_cast<float>(worm.bodyX[worm.length]);
  const float hy = static_cast<float>(worm.bodyY[worm.length]);
  if (radius < d && d < static_cast<float>(world.nearDistance)) {
    if (world.soundOn) s.console.PlayMusic(tune::Scream[static_cast<int>(w)]);
    worm.bodyColour = w == WormId::One ? color::LightCyan : color::LightGreen;  // display colour
    // One step at right angles to the line towards the other head, with a little jitter.
    const float stretch = static_cast<float>(worm.stretch);
    const float sx = stretch * dy / d;
    const float sy = -dx * stretch / d;
    worm.nextX = Nearest(hx + (sx - 1.0f) + 2.0f * s.console.RandomFraction());
    worm.nextY = Nearest(hy + (sy - 1.0f) + 2.0f * s.console.RandomFraction());
  } else if (d <= radius) {
    worm.nextX = Nearest((hx - 1.0f) + 2.0f * s.console.RandomFraction());
    worm.nextY = Nearest((hy - 1.0f) + 2.0f * s.console.RandomFraction());
  }
}

}  // namespace drels
