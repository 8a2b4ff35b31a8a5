/*
 * Moves the worms and draws or erases them. A body is a row of circle centres from the tail in
 * slot 0 to the head in slot `length`. In a pass the tail is erased and the body shifted, then a
 * random, seeking or chasing step sets the head slot and DrawHeadStep paints the change. A seeking
 * or chasing step that reaches its goal marks the request Arrived and the world Busy, which hands
 * over to eating or to the exchange of genes in a later pass.
 */
#include "program/motion.h"

#include <cmath>

#include "builds/tunes.h"
#include "console/console.h"
#include "console/palette.h"
#include "program/coupling.h"
#include "program/feeding.h"
#include "program/numeric.h"

namespace drels {
namespace {

float Distance(int dx, int dy) {
  const float fx = static_cast<float>(dx);
  const float fy = static_cast<float>(dy);
  return std::sqrt(fx * fx + fy * fy);
}

// The body colour a worm shows on arrival: bright for good food, grey for bad.
std::int16_t ArrivalColour(WormId w, bool good) {
  if (!good) return color::LightGray;
  return w == WormId::One ? color::LightCyan : color::LightGreen;
}

// Keeps a new head circle wholly on the screen and below the message line. The heading is left
// alone, so a worm running into an edge slides along it.
void ClampToScreen(Worm& worm) {
  // Thickness is the circle's radius. With 7, x stays within 7 to 632 and y within 23 to 472.
  const std::int16_t t = worm.thickness;
  if (worm.nextX > 639 - t) worm.nextX = static_cast<std::int16_t>(639 - t);
  if (worm.nextX < t) worm.nextX = t;
  if (worm.nextY > 479 - t) worm.nextY = static_cast<std::int16_t>(479 - t);
  if (worm.nextY < t + 16) worm.nextY = static_cast<std::int16_t>(t + 16);
}

void Arrive(Stage& s, WormId w, RequestKind k) {
  World& world = s.world;
  Worm& worm = world.worm(w);
  FeedPoint& fp = world.feedPoint;
  worm.bodyColour = ArrivalColour(w, FeedKindOf(k).good);
  // The whole body is redrawn because bodyColour falls back to the base colour at the end of the
  // pass.
  DrawWholeWorm(s, w);
  if (world.soundOn) s.console.PlayMusic(world.melody);
  s.console.MoveCursor(1, 1);
  s.console.SetTextColor(fp.fillColour);
  s.console.PrintText(world.messageText, Line::End);
  // The border is drawn first, since the fill spreads until it meets that colour.
  s.console.DrawCircle(fp.x, fp.y, fp.radius, fp.borderColour);
  s.console.FillRegion(fp.x, fp.y, fp.fillColour, fp.borderColour);
  worm.Request(k) = RequestState::Arrived;
  world.feedState = FeedState::Busy;
  fp.eatenRadius = fp.radius;
  // Read last, so that time spent on the drawing above does not count as eating. Together with the
  // full eatenRadius this starts the meal from an untouched disc.
  world.eventStart = s.console.ClockSeconds();
}

}  // namespace

// Must run before ShiftBody, which overwrites slot 0 and with it the only record of where this
// circle lies.
void EraseTail(Stage& s, WormId w) {
  const Worm& worm = s.world.worm(w);
  s.console.DrawCircle(worm.bodyX[0], worm.bodyY[0], worm.thickness, color::Black);
  s.console.SetPixel(worm.bodyX[0], worm.bodyY[0], color::Black);
}

void ShiftBody(Stage& s, WormId w) {
  Worm& worm = s.world.worm(w);
  // The head slot keeps its old value, so the step that follows can start from it. With length 3,
  // A B C D becomes B C D D, and the step replaces the last D.
  for (int i = 0; i < worm.length; ++i) {
    worm.bodyX[i] = worm.bodyX[i + 1];
    worm.bodyY[i] = worm.bodyY[i + 1];
  }
}

void RandomStep(Stage& s, WormId w) {
  Worm& worm = s.world.worm(w);
  const float u = s.console.RandomFraction();
  // Turns by at most turnRange to either side: with a range of 1, u = 0.75 turns by +0.5 radian
  // and u = 0.5 goes straight on.
  worm.heading = worm.heading - worm.turnRange + u * 2.0f * worm.turnRange;
  const int head = worm.length;
  worm.nextX = Nearest(static_cast<float>(worm.bodyX[head]) +
                       static_cast<float>(worm.stretch) * std::cos(worm.heading));
  worm.nextY = Nearest(static_cast<float>(worm.bodyY[head]) +
                       static_cast<float>(worm.stretch) * std::sin(worm.heading));
  // Repel measures from the old head and may replace nextX and nextY, so it comes before the
  // clamping, and the head slot is written last.
  if (worm.Request(RequestKind::Couple) == RequestState::Idle) Repel(s, w);
  ClampToScreen(worm);
  worm.bodyX[head] = worm.nextX;
  worm.bodyY[head] = worm.nextY;
}

void SeekStep(Stage& s, WormId w, RequestKind k) {
  World& world = s.world;
  Worm& worm = world.worm(w);
  const FeedPoint& fp = world.feedPoint;
  const int head = worm.length;
  const int dx = fp.x - worm.bodyX[head];
  const int dy = fp.y - worm.bodyY[head];
  worm.feedDistance = Distance(dx, dy);
  // The first worm within reach claims the feed point; its mark sets the octave of the tune.
  if (worm.feedDistance < world.nearDistance) {
    // Worm 1 moves first in a pass, so it wins when both would come within reach in the same one.
    world.worm(Other(w)).Request(k) = RequestState::Idle;
    world.melody.insert(0, tune::ContestMark[static_cast<int>(w)]);
  }
  // The worm arrives when one more step would bring its circle to the disc: thickness 7, radius 20
  // and stretch 8 arrive at distance 35. As the radius is positive, a distance of 0 also ends here
  // and never reaches the divisions below.
  if (worm.thickness + fp.radius + worm.stretch >= worm.feedDistance) {
    Arrive(s, w, k);
    return;
  }
  const float step = static_cast<float>(worm.stretch);
  // The step is split along the line to the feed point. With step 8, dx 60, dy 80 and distance 100
  // the parts are 4.8 and 6.4, rounded to 5 and 6.
  const std::int16_t sx = Nearest(step * static_cast<float>(dx) / worm.feedDistance);
  const std::int16_t sy = Nearest(step * static_cast<float>(dy) / worm.feedDistance);
  worm.bodyX[head] = static_cast<std::int16_t>(worm.bodyX[head] + sx);
  worm.bodyY[head] = static_cast<std::int16_t>(worm.bodyY[head] + sy);
}

void ChaseStep(Stage& s, WormId w) {
  World& world = s.world;
  Worm& worm = world.worm(w);
  const Worm& other = world.worm(Other(w));
  const int head = worm.length;
  // The chase aims at the other worm's tail, where ShareOutLengths later passes circles across.
  const int dx = other.bodyX[0] - worm.bodyX[head];
  const int dy = other.bodyY[0] - worm.bodyY[head];
  const float d = Distance(dx, dy);
  // The chaser moves, and meets, by the other worm's stretch.
  const float step = static_cast<float>(other.stretch);
  // Stretch does not fall below 1, so a distance of 0 counts as a meeting and is not divided by.
  if (step >= d) {
    s.console.PlayMusic(world.melody);
    s.console.MoveCursor(1, 1);
    s.console.SetTextColor(worm.bodyColour);
    s.console.PrintText(world.messageText, Line::End);
    // The chaser's next WormPass finds this mark and runs ExchangeGenes; until then Busy holds
    // back keys and random events.
    worm.Request(RequestKind::Couple) = RequestState::Arrived;
    world.feedState = FeedState::Busy;
    return;
  }
  const std::int16_t sx = Nearest(step * (static_cast<float>(dx) / d));
  const std::int16_t sy = Nearest(step * (static_cast<float>(dy) / d));
  worm.bodyX[head] = static_cast<std::int16_t>(worm.bodyX[head] + sx);
  worm.bodyY[head] = static_cast<std::int16_t>(worm.bodyY[head] + sy);
  // Set anew in each chasing step, because the end of the pass restores the base colour.
  worm.bodyColour = worm.headColour;
}

void DrawHeadStep(Stage& s, WormId w) {
  const Worm& worm = s.world.worm(w);
  const int head = worm.length;
  // Two circles are enough: the former head takes the body colour and the rest still stands from
  // earlier passes. Slot head - 1 exists because length stays at 1 or more.
  s.console.DrawCircle(worm.bodyX[head - 1], worm.bodyY[head - 1], worm.thickness, worm.bodyColour);
  s.console.DrawCircle(worm.bodyX[head], worm.bodyY[head], worm.thickness, worm.headColour);
  s.console.SetPixel(worm.bodyX[head], worm.bodyY[head], worm.headColour);
}

void DrawWholeWorm(Stage& s, WormId w) {
  const Worm& worm = s.world.worm(w);
  for (int i = 1; i < worm.length; ++i) {
    s.console.DrawCircle(worm.bodyX[i], worm.bodyY[i], worm.thickness, worm.bodyColour);
    s.console.SetPixel(worm.bodyX[i], worm.bodyY[i], worm.headColour);
  }
  const int head = worm.length;
  s.console.DrawCircle(worm.bodyX[head], worm.bodyY[head], worm.thickness, worm.headColour);
  s.console.SetPixel(worm.bodyX[head], worm.bodyY[head], worm.headColour);
}

void EraseWholeWorm(Stage& s, WormId w) {
  const Worm& worm = s.world.worm(w);
  // Takes in slot 0, which DrawWholeWorm leaves out but earlier steps may have left on the screen.
  // Call it before length, thickness or slots change, or old circles stay behind.
  for (int i = 0; i <= worm.length; ++i) {
    s.console.DrawCircle(worm.bodyX[i], worm.bodyY[i], worm.thickness, color::Black);
    s.console.SetPixel(worm.bodyX[i], worm.bodyY[i], color::Black);
  }
}

}  // namespace drels
