#include "program/main_cycle.h"

#include "builds/build.h"
#include "console/console.h"
#include "program/commands.h"
#include "program/coupling.h"
#include "program/feeding.h"
#include "program/motion.h"
#include "program/numeric.h"

namespace drels {
namespace {

constexpr RequestKind kExamined[kRequestKinds] = {
    RequestKind::Thicker, RequestKind::Thinner, RequestKind::Longer, RequestKind::Shorter,
    RequestKind::Faster,  RequestKind::Slower,  RequestKind::Couple};

// Seeking and chasing: the first request on the way decides the step. False when there is none.
bool ServeRequestOnTheWay(Stage& s, WormId w) {
  Worm& worm = s.world.worm(w);
  for (RequestKind k : kExamined) {
    if (worm.Request(k) != RequestState::OnTheWay) continue;
    ShiftBody(s, w);
    if (k == RequestKind::Couple) {
      ChaseStep(s, w);
    } else {
      SeekStep(s, w, k);
    }
    return true;
  }
  return false;
}

// Eating: true while the meal goes on, so the worm stands still in this share. A meal whose
// time is over ends here and applies its change.
bool EatOrFinish(Stage& s, WormId w) {
  World& world = s.world;
  for (RequestKind k : kFeedKinds) {
    if (world.worm(w).Request(k) != RequestState::Arrived) continue;
    const float eaten = SecondsBetween(world.eventStart, s.console.ClockSeconds());
    if (eaten < world.feedPoint.feedingTime) {
      if (FeedKindOf(k).good) {
        DrawEatingGood(s);
      } else {
        DrawEatingBad(s);
      }
      return true;
    }
    FinishEating(s, w, k);
  }
  return false;
}

}  // namespace

void MainCycle(Stage& s) {
  for (;;) {
    MainCyclePass(s);
    if (s.observer != nullptr) s.observer->AfterPass(s.world);
  }
}

void MainCyclePass(Stage& s) {
  World& world = s.world;
  WormPass(s, WormId::One);
  WormPass(s, WormId::Two);
  world.keyText = s.console.PollKey();
  if (world.feedState != FeedState::Busy) HandleKey(s);
  if (world.delayOn) DelayPass(s);
  for (Worm& worm : world.pair) worm.bodyColour = worm.baseBodyColour;
}

void WormPass(Stage& s, WormId w) {
  World& world = s.world;
  EraseTail(s, w);
  if (!ServeRequestOnTheWay(s, w)) {
    world.titleText = world.infoHidden ? s.build.text.blankTitle : s.build.text.title;
    if (EatOrFinish(s, w)) return;
    Worm& worm = world.worm(w);
    if (worm.Request(RequestKind::Couple) == RequestState::Arrived) {
      ExchangeGenes(s, w);
      worm.Request(RequestKind::Couple) = RequestState::Idle;
      world.feedState = FeedState::NoFeedPoint;
    }
    ShiftBody(s, w);
    RandomStep(s, w);
  }
  DrawHeadStep(s, w);
}

void DelayPass(Stage& s) {
  // delayRounds x whole(delayCount) empty iterations, each 1 / (500 x delayRounds) s long: the
  // wait is whole(delayCount) / 500 s on every machine, and it sleeps instead of spinning.
  const double rounds = s.world.delayRounds;
  if (rounds < 1) return;  // no rounds, no iterations
  const double iterations = rounds * WholePart(s.world.delayCount);
  s.console.Wait(iterations / (500.0 * rounds));
}

}  // namespace drels
