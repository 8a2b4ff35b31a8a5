/*
 * Puts feed points on the screen, wears them away while a worm eats and applies the meal's change
 * to that worm. PlaceFeedPoint draws an outline; SeekStep brings a worm to it and Arrive fills the
 * disc and starts the meal's clock. From then on the pass calls one of the two eating routines,
 * which move eatenRadius after a target taken from the clock, until FinishEating clears the disc
 * and frees feedState for the next event.
 */
#include "program/feeding.h"

#include "builds/build.h"
#include "builds/tunes.h"
#include "console/console.h"
#include "console/palette.h"
#include "program/coupling.h"
#include "program/numeric.h"
#include "program/properties.h"
#include "program/tally.h"

namespace drels {
namespace {

// The row order is the random index, which also picks the text in randomFeed and the counter in
// feedTally, so rows cannot move on their own.
constexpr FeedKind kKindTable[6] = {
    {RequestKind::Longer, true, tune::Kind[0], color::LightRed},
    {RequestKind::Shorter, false, tune::Kind[1], color::LightGreen},
    {RequestKind::Thicker, true, tune::Kind[2], color::Yellow},
    {RequestKind::Thinner, false, tune::Kind[3], color::LightBlue},
    {RequestKind::Faster, true, tune::Kind[4], color::Cyan},
    {RequestKind::Slower, false, tune::Kind[5], color::Magenta},
};

// How far the disc should be eaten by now: the full radius at arrival, nothing at the end.
float EatingTarget(Stage& s) {
  const World& world = s.world;
  const float eaten = SecondsBetween(world.eventStart, s.console.ClockSeconds());
  // With radius 20 and a feeding time of 2 s, half a second gives 20 x (1 - 0.25) = 15.
  return static_cast<float>(world.feedPoint.radius) * (1.0f - eaten / world.feedPoint.feedingTime);
}

void ApplyMeal(Stage& s, WormId w, RequestKind k) {
  switch (k) {
    case RequestKind::Thicker:
      Thicken(s, w);
      break;
    case RequestKind::Thinner:
      Thin(s, w);
      break;
    case RequestKind::Longer:
      Lengthen(s, w);
      break;
    case RequestKind::Shorter:
      Shorten(s, w);
      break;
    case RequestKind::Faster:
      Stretch(s, w);
      break;
    case RequestKind::Slower:
      Shrink(s, w);
      break;
    // Coupling is no meal: its change is made by ExchangeGenes.
    case RequestKind::Couple:
      break;
  }
}

}  // namespace

const FeedKind& FeedKindByIndex(int randomIndex) {
  // The index is not checked: it must lie in 0 to 5.
  return kKindTable[randomIndex];
}

int RandomIndexOf(RequestKind kind) {
  for (int i = 0; i < 6; ++i) {
    if (kKindTable[i].kind == kind) return i;
  }
  // Couple has no row and so ends up with row 0.
  return 0;
}

const FeedKind& FeedKindOf(RequestKind kind) {
  return kKindTable[RandomIndexOf(kind)];
}

void PlaceFeedPoint(Stage& s) {
  World& world = s.world;
  FeedPoint& fp = world.feedPoint;
  // The old disc must go before its x and y are overwritten below.
  if (world.feedState == FeedState::FeedPointOut) EraseFeedPoint(s);
  world.feedState = FeedState::FeedPointOut;
  fp.x = Nearest(s.console.RandomFraction() * 640.0f);
  fp.y = Nearest(s.console.RandomFraction() * 480.0f);
  if (world.soundOn) s.console.PlayMusic(tune::FeedPointPlaced);
  s.console.MoveCursor(1, 1);
  s.console.SetTextColor(color::White);
  s.console.PrintText(s.build.text.newFeedPoint, Line::End);
  s.console.DrawCircle(fp.x, fp.y, fp.radius, color::White);
}

void RandomEvent(Stage& s) {
  World& world = s.world;
  // The fraction is drawn in every call, also when a feed point or an urge is already out.
  const float r = s.console.RandomFraction();
  if (r < world.feedThreshold || world.feedState != FeedState::NoFeedPoint) return;
  // The fraction falls into eight equal parts: 0 to 5 are feed kinds, 6 an urge of worm 1, 7 an
  // urge of worm 2. A fraction of 0.8 gives 6.4, hence 6.
  const int k = WholePart(s.console.RandomFraction() * 8.0f);
  if (k <= 5) {
    const FeedKind& kind = kKindTable[k];
    world.messageText = s.build.text.randomFeed[k];
    world.melody = kind.melody;
    world.feedPoint.borderColour = color::White;
    world.feedPoint.fillColour = kind.fillColour;
    PlaceFeedPoint(s);
    // Both worms set out; SeekStep calls one off once the other is near.
    for (Worm& worm : world.pair) worm.Request(kind.kind) = RequestState::OnTheWay;
    CountOne(world.feedTally[k]);
  } else if (k == 6) {
    if (s.console.RandomFraction() > world.coupleThreshold) {
      StartCoupling(s, WormId::One);
      CountOne(world.coupleTally[0]);
    }
  } else {
    // With the threshold at 0.97 this passes below 0.03, as rare as the test above 0.97 for worm
    // 1.
    if (s.console.RandomFraction() < 1.0f - world.coupleThreshold) {
      StartCoupling(s, WormId::Two);
      CountOne(world.coupleTally[1]);
    }
  }
}

void DrawEatingGood(Stage& s) {
  FeedPoint& fp = s.world.feedPoint;
  const float target = EatingTarget(s);
  s.console.DrawCircle(fp.x, fp.y, fp.radius, color::White);
  // Catches up however many rings fell due since the last pass. At target 15 a fresh disc of 20
  // loses rings 20 to 15 and eatenRadius stops at 14.
  while (fp.eatenRadius >= target && fp.eatenRadius >= 1) {
    s.console.DrawCircle(fp.x, fp.y, fp.eatenRadius, color::Black);
    fp.eatenRadius = fp.eatenRadius - 1;
  }
}

void DrawEatingBad(Stage& s) {
  FeedPoint& fp = s.world.feedPoint;
  const float target = EatingTarget(s);
  while (fp.eatenRadius > target) {
    // The black circle grows from the centre as eatenRadius falls: 20 draws radius 0, 16 draws
    // radius 4.
    s.console.DrawCircle(fp.x, fp.y, static_cast<float>(fp.radius) - fp.eatenRadius, color::Black);
    fp.eatenRadius = fp.eatenRadius - 1;
  }
}

void FinishEating(Stage& s, WormId w, RequestKind k) {
  World& world = s.world;
  // Erasing comes before the meal's change, which draws the worm anew; the other way round the
  // black fill would cut into it.
  EraseFeedPoint(s);
  ApplyMeal(s, w, k);
  world.worm(w).Request(k) = RequestState::Idle;
  world.eventStart = 0;
  world.feedState = FeedState::NoFeedPoint;
  s.console.MoveCursor(1, 1);
  s.console.PrintText(world.titleText, Line::End);
}

void EraseFeedPoint(Stage& s) {
  const FeedPoint& fp = s.world.feedPoint;
  const float ring = static_cast<float>(fp.radius) * 1.15f;
  // A dark grey ring a little wider than the disc bounds a black fill over it, and is then
  // drawn black itself.
  s.console.DrawCircle(fp.x, fp.y, fp.radius, color::Black);
  s.console.DrawCircle(fp.x, fp.y, ring, color::DarkGray);
  s.console.FillRegion(fp.x, fp.y, color::Black, color::DarkGray);
  s.console.DrawCircle(fp.x, fp.y, ring, color::Black);
}

}  // namespace drels
