#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace drels {

class Console;
struct Build;

// In the order in which the main cycle examines them.
enum class RequestKind : std::int16_t { Thicker, Thinner, Longer, Shorter, Faster, Slower, Couple };
inline constexpr int kRequestKinds = 7;
inline constexpr std::array<RequestKind, 6> kFeedKinds = {
    RequestKind::Thicker, RequestKind::Thinner, RequestKind::Longer,
    RequestKind::Shorter, RequestKind::Faster,  RequestKind::Slower};

enum class RequestState : std::int16_t { Idle, OnTheWay, Arrived };
enum class FeedState : std::int16_t { NoFeedPoint, FeedPointOut, Busy };

// What the function keys act on. A world starts with `Nothing`, which the property keys treat
// as the feed point; only F5, F6 and F7 choose.
enum class Selection : std::int16_t { Nothing = 0, Worm1 = 1, Worm2 = 2, FeedPoint = 3 };

// Worm 1 is pair[0], worm 2 is pair[1].
enum class WormId : int { One = 0, Two = 1 };
inline constexpr WormId Other(WormId w) {
  return w == WormId::One ? WormId::Two : WormId::One;
}

inline constexpr int kBodyEntries = 26;  // indices 0 to maxLength (25)

struct FeedPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t radius = 0;
  float feedingTime = 0;
  std::int16_t fillColour = 0;
  std::int16_t borderColour = 0;
  float eatenRadius = 0;
};

struct Worm {
  std::array<std::int16_t, kBodyEntries> bodyX{};
  std::array<std::int16_t, kBodyEntries> bodyY{};
  std::int16_t length = 0;
  std::int16_t thickness = 0;
  std::int16_t stretch = 0;
  float heading = 0;
  float turnRange = 0;
  std::int16_t bodyColour = 0;
  std::int16_t baseBodyColour = 0;
  std::int16_t headColour = 0;
  std::array<RequestState, kRequestKinds> request{};
  std::int16_t nextX = 0;
  std::int16_t nextY = 0;
  float feedDistance = 0;

  RequestState& Request(RequestKind k) { return request[static_cast<int>(k)]; }
  RequestState Request(RequestKind k) const { return request[static_cast<int>(k)]; }
};

// The whole state of one world. A new world is a fresh World{}: every field zero, texts empty.
struct World {
  std::array<Worm, 2> pair{};
  std::int16_t maxLength = 0;
  std::int16_t maxThickness = 0;
  std::int16_t maxStretch = 0;
  std::int16_t nearDistance = 0;
  float feedThreshold = 0;
  float coupleThreshold = 0;
  FeedPoint feedPoint{};
  FeedState feedState = FeedState::NoFeedPoint;
  float eventStart = 0;
  std::string melody;
  std::string messageText;
  std::string titleText;
  bool soundOn = false;
  bool infoHidden = false;  // the information panel in row 1
  Selection selection = Selection::Nothing;
  std::string keyText;
  bool delayOn = false;  // the per-pass delay runs
  float delayCount = 0;
  float delayCountMax = 0;
  float delayRounds = 0;
  float worldStart = 0;
  float elapsedSeconds = 0;
  std::array<std::int16_t, 6> feedTally{};  // Longer, Shorter, Thicker, Thinner, Faster, Slower
  std::array<std::int16_t, 2> coupleTally{};

  Worm& worm(WormId w) { return pair[static_cast<int>(w)]; }
  const Worm& worm(WormId w) const { return pair[static_cast<int>(w)]; }
};

// Told of the world after every pass of the main cycle; long runs check invariants with it.
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  virtual void AfterPass(const World& world) = 0;
};

// What every operation of the world works on: the world, the console, and the build's texts
// and settings.
struct Stage {
  World& world;
  Console& console;
  const Build& build;
  PassObserver* observer = nullptr;
};

}  // namespace drels
