#include "program/commands.h"

#include <cstdint>
#include <string_view>

#include "builds/build.h"
#include "builds/tunes.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/palette.h"
#include "program/about.h"
#include "program/coupling.h"
#include "program/feeding.h"
#include "program/motion.h"
#include "program/panel.h"
#include "program/world_end.h"

namespace drels {

namespace {

constexpr std::int16_t kMinRadius = 10;
constexpr std::int16_t kMaxRadius = 40;
constexpr float kMinFeedingTime = 1.0f;
constexpr float kMaxFeedingTime = 10.0f;
constexpr std::int16_t kFeedPointBorder = color::White;

// A property key: what it does to a selected worm, and the feed point it places otherwise.
struct PropertyKey {
  std::string_view key;
  RequestKind kind;                  // the feed point placed while no worm is selected
  std::int16_t Worm::*property;      // the property changed on a selected worm
  int step;                          // +1 or -1
  std::int16_t World::*upperBound;   // for a step up; a step down stops at 1
  std::string_view Messages::*text;  // the feedback for a worm
};

// In the order of the dispatch.
constexpr PropertyKey kPropertyKeys[] = {
    {key::F1, RequestKind::Longer, &Worm::length, +1, &World::maxLength, &Messages::wormLonger},
    {key::F2, RequestKind::Thicker, &Worm::thickness, +1, &World::maxThickness,
     &Messages::wormThicker},
    {key::F3, RequestKind::Faster, &Worm::stretch, +1, &World::maxStretch, &Messages::wormFaster},
    {key::F9, RequestKind::Shorter, &Worm::length, -1, &World::maxLength, &Messages::wormShorter},
    {key::F10, RequestKind::Thinner, &Worm::thickness, -1, &World::maxThickness,
     &Messages::wormThinner},
    {key::F11, RequestKind::Slower, &Worm::stretch, -1, &World::maxStretch, &Messages::wormSlower},
};

// Worm 1 or worm 2 when one is selected; every other selection counts as the feed point.
bool WormSelected(const World& world) {
  return world.selection == Selection::Worm1 || world.selection == Selection::Worm2;
}
WormId SelectedWorm(const World& world) {
  return world.selection == Selection::Worm1 ? WormId::One : WormId::Two;
}

void SelectWorm(Stage& s, WormId w) {
  World& world = s.world;
  const Messages& text = s.build.text;
  world.selection = w == WormId::One ? Selection::Worm1 : Selection::Worm2;
  world.messageText = w == WormId::One ? text.selectWorm1 : text.selectWorm2;
  s.console.SetTextColor(world.worm(w).bodyColour);
  RefreshPanel(s);
}

void SelectFeedPoint(Stage& s) {
  s.world.selection = Selection::FeedPoint;
  s.world.messageText = s.build.text.selectFeedPoint;
  RefreshPanel(s);
}

bool WithinBound(const World& world, const Worm& worm, const PropertyKey& k) {
  const std::int16_t value = worm.*k.property;
  return k.step > 0 ? value < world.*k.upperBound : value > 1;
}

// Length and thickness show in the drawing: the worm is erased with its old values and drawn
// with the new ones. At a bound the key does nothing at all.
void ChangeDrawnProperty(Stage& s, WormId w, const PropertyKey& k) {
  World& world = s.world;
  Worm& worm = world.worm(w);
  if (!WithinBound(world, worm, k)) return;
  EraseWholeWorm(s, w);
  worm.*k.property = static_cast<std::int16_t>(worm.*k.property + k.step);
  world.messageText = s.build.text.*k.text;
  s.console.SetTextColor(worm.bodyColour);
  RefreshPanel(s);
  if (k.property == &Worm::length && k.step > 0) {
    // The new head entry starts where the old head is.
    worm.bodyX[worm.length] = worm.bodyX[worm.length - 1];
    worm.bodyY[worm.length] = worm.bodyY[worm.length - 1];
  }
  DrawWholeWorm(s, w);
}

// Stretch does not show in the drawing. These keys speak and refresh even at their bound.
void ChangeStretch(Stage& s, WormId w, const PropertyKey& k) {
  World& world = s.world;
  Worm& worm = world.worm(w);
  if (WithinBound(world, worm, k)) {
    worm.*k.property = static_cast<std::int16_t>(worm.*k.property + k.step);
  }
  s.console.SetTextColor(worm.bodyColour);
  world.messageText = s.build.text.*k.text;
  RefreshPanel(s);
}

void SetAllRequestsIdle(World& world) {
  for (Worm& worm : world.pair) worm.request.fill(RequestState::Idle);
}

// A feed point of the key's kind. Its message is revealed only when a worm reaches it. It is
// not counted among the random feed points, and it calls off a coupling chase.
void PlaceFeedPointByKey(Stage& s, RequestKind kind) {
  World& world = s.world;
  const FeedKind& feedKind = FeedKindOf(kind);
  world.messageText = s.build.text.keyFeed[RandomIndexOf(kind)];
  world.melody = feedKind.melody;
  world.feedPoint.fillColour = feedKind.fillColour;
  world.feedPoint.borderColour = kFeedPointBorder;
  PlaceFeedPoint(s);
  SetAllRequestsIdle(world);
  for (Worm& worm : world.pair) worm.Request(kind) = RequestState::OnTheWay;
}

void UsePropertyKey(Stage& s, const PropertyKey& k) {
  if (!WormSelected(s.world)) {
    PlaceFeedPointByKey(s, k.kind);
    return;
  }
  const WormId w = SelectedWorm(s.world);
  if (k.property == &Worm::stretch) {
    ChangeStretch(s, w, k);
  } else {
    ChangeDrawnProperty(s, w, k);
  }
}

void Couple(Stage& s) {
  World& world = s.world;
  if (!WormSelected(world)) return;
  const WormId w = SelectedWorm(world);
  if (world.feedState == FeedState::FeedPointOut) EraseFeedPoint(s);
  StartCoupling(s, w);
  SetAllRequestsIdle(world);
  world.worm(w).Request(RequestKind::Couple) = RequestState::OnTheWay;
}

[[noreturn]] void Stop(Stage& s) {
  World& world = s.world;
  s.console.PlayMusic(tune::Fanfare);
  world.infoHidden = false;
  world.messageText = s.build.text.title;
  RefreshPanel(s);
  EndWorld(s);
}

void ClearAndTogglePanel(Stage& s) {
  s.world.infoHidden = !s.world.infoHidden;
  s.console.ClearScreen();
  RefreshPanel(s);
}

// The direct feedback of a setting: row 1 from column 1, in the current colour.
void ShowSetting(Stage& s, std::string_view format, double value) {
  s.console.MoveCursor(1, 1);
  s.console.PrintFormatted(format, {value}, Line::End);
}

void Slower(Stage& s) {
  World& world = s.world;
  if (world.delayCount < world.delayCountMax) world.delayCount *= 2.0f;
  world.delayOn = true;
  ShowSetting(s, s.build.text.slowerFormat, world.delayCount);
}

void Faster(Stage& s) {
  World& world = s.world;
  if (world.delayCount > 1.0f) world.delayCount *= 0.5f;
  world.delayOn = true;
  if (world.delayCount <= 1.0f) {
    world.delayCount = 1.0f;
    world.delayOn = false;
  }
  ShowSetting(s, s.build.text.fasterFormat, world.delayCount);
}

void ToggleSound(Stage& s) {
  World& world = s.world;
  world.soundOn = !world.soundOn;
  s.console.MoveCursor(1, 1);
  s.console.PrintText(world.soundOn ? s.build.text.soundOn : s.build.text.soundOff, Line::End);
}

void ChangeRadius(Stage& s, int step) {
  std::int16_t& radius = s.world.feedPoint.radius;
  if (step > 0 ? radius < kMaxRadius : radius > kMinRadius) {
    radius = static_cast<std::int16_t>(radius + step);
  }
  ShowSetting(s, s.build.text.radiusFormat, radius);
}

void ChangeFeedingTime(Stage& s, float step) {
  float& feedingTime = s.world.feedPoint.feedingTime;
  if (step > 0 ? feedingTime < kMaxFeedingTime : feedingTime > kMinFeedingTime) {
    feedingTime += step;
  }
  ShowSetting(s, s.build.text.feedingFormat, feedingTime);
}

}  // namespace

void HandleKey(Stage& s) {
  const std::string_view k = s.world.keyText;
  if (k == key::F5) return SelectWorm(s, WormId::One);
  if (k == key::F6) return SelectWorm(s, WormId::Two);
  if (k == key::F7) return SelectFeedPoint(s);
  for (const PropertyKey& propertyKey : kPropertyKeys) {
    if (k == propertyKey.key) return UsePropertyKey(s, propertyKey);
  }
  if (k == key::Zero) return Couple(s);
  if (k == key::None) return RandomEvent(s);
  if (k == key::Enter) Stop(s);
  if (k == key::Space) return ClearAndTogglePanel(s);
  if (k == key::Plus) return Slower(s);
  if (k == key::Minus) return Faster(s);
  if (k == key::Period) return ToggleSound(s);
  if (k == key::Right) return ChangeRadius(s, +1);
  if (k == key::Left) return ChangeRadius(s, -1);
  if (k == key::Up) return ChangeFeedingTime(s, +1.0f);
  if (k == key::Down) return ChangeFeedingTime(s, -1.0f);
  if (k == key::Escape) return ShowAboutScreen(s);
  // Any other key is ignored; it still took the pass's chance of a random event.
}

}  // namespace drels
