#include "program/start_up.h"

#include <cmath>

#include "builds/build.h"
#include "console/console.h"
#include "console/palette.h"
#include "program/about.h"
#include "program/main_cycle.h"
#include "program/numeric.h"

namespace drels {
namespace {

struct WormStart {
  std::int16_t length, thickness, stretch;
  std::int16_t baseBodyColour, headColour;
  std::int16_t tailX, tailY;
};
constexpr WormStart kStart[2] = {
    {17, 7, 8, color::Cyan, color::LightMagenta, 440, 240},
    {8, 13, 6, color::Green, color::LightRed, 200, 240},
};

// The Dutch build draws the three properties of both worm creatures, six fractions in this
// order: worm 1's length, worm 2's length, then the thicknesses, then the stretches.
void DrawStartProperties(Stage& s) {
  Worm& one = s.world.worm(WormId::One);
  Worm& two = s.world.worm(WormId::Two);
  Console& c = s.console;
  one.length = Nearest(20.0f - 15.0f * c.RandomFraction());
  two.length = Nearest(15.0f * c.RandomFraction() + 5.0f);
  one.thickness = Nearest(10.0f * c.RandomFraction() + 5.0f);
  two.thickness = Nearest(15.0f - 10.0f * c.RandomFraction());
  one.stretch = Nearest(5.0f * c.RandomFraction() + 5.0f);
  two.stretch = Nearest(10.0f - 5.0f * c.RandomFraction());
}

// The count of the short stretch, scaled to reads per second, is trusted from ten times the
// higher threshold (1000 reads, the delay switched on) up: nearer, the stretch's error could tip
// a threshold, and the whole second is counted. So is the headless host's virtual second (4000
// reads, which cost no processor time), and its runs stay as they were.
constexpr float kScaledCountFrom = 10000.0f;
constexpr float kShortStretchSeconds = 0.02f;

// Counts clock reads from t0 for a short stretch into `n`, as the whole second's loop counts
// them, and returns them scaled to a second; 0 when the clock did not tick within the stretch
// or passed midnight.
// The reading moves in steps (single precision late in the day: about 8 ms), so the rate is
// taken between the first reading of one step and the first reading of a later one, where the
// readings are true to within one read.
float CountShortStretch(Console& c, float t0, float& n) {
  float firstTick = -1;
  float countAtTick = 0;
  float passed = 0;
  float reading = t0;
  while ((passed = SecondsBetween(t0, reading = c.ClockSeconds())) < kShortStretchSeconds) {
    if (firstTick < 0 && passed > 0) {
      firstTick = passed;
      countAtTick = n;
    }
    n = n + 1;
  }
  const float readsBetweenTicks = n - countAtTick;
  if (passed < 1.0f) n = n + 1;  // the whole second counts the stretch's last reading too
  // Across midnight the differences take on the coarse steps of the day's last readings.
  if (firstTick < 0 || passed >= 1.0f || reading < t0) return 0;
  return readsBetweenTicks / (passed - firstTick);
}

}  // namespace

void StartUp(Stage& s) {
  World& world = s.world;
  world.maxLength = 25;
  for (Worm& worm : world.pair) {
    worm.bodyX.fill(0);
    worm.bodyY.fill(0);
  }
  s.console.SeedRandom(s.console.ClockSeconds());
  world.worldStart = s.console.ClockSeconds();
  s.console.OpenGraphicsScreen();
  if (s.build.unattended) {
    SkipAboutScreen(s);
  } else {
    ShowAboutScreen(s);
  }
  InitWorldValues(s);
  CalibrateDelay(s);
  LayOutBody(s, WormId::One);
  LayOutBody(s, WormId::Two);
}

void StartWorld(Stage& s) {
  StartUp(s);
  MainCycle(s);
}

void InitWorldValues(Stage& s) {
  World& world = s.world;
  // Start-up sets maxLength first; a world set up without start-up (a benchmark) needs it too.
  world.maxLength = 25;
  for (int i = 0; i < 2; ++i) {
    world.pair[i].length = kStart[i].length;
    world.pair[i].thickness = kStart[i].thickness;
    world.pair[i].stretch = kStart[i].stretch;
  }
  world.maxThickness = 20;
  world.maxStretch = 15;
  if (s.build.randomStartValues) DrawStartProperties(s);
  if (s.build.startLength > 0) {
    for (Worm& worm : world.pair) worm.length = s.build.startLength;
  }
  for (Worm& worm : world.pair) {
    worm.heading = 0;
    worm.turnRange = 1;
  }
  world.nearDistance = 100;
  world.feedState = FeedState::NoFeedPoint;
  world.feedPoint.radius = 20;
  // Above any fraction: then no feed point or urge comes by chance.
  world.feedThreshold = s.build.byChance ? 0.95f : 2.0f;
  world.coupleThreshold = 0.97f;
  world.feedPoint.feedingTime = 2;
  for (int i = 0; i < 2; ++i) {
    Worm& worm = world.pair[i];
    worm.baseBodyColour = kStart[i].baseBodyColour;
    worm.bodyColour = kStart[i].baseBodyColour;
    worm.headColour = kStart[i].headColour;
  }
  world.delayCount = 1;
  world.delayOn = false;
  for (int i = 0; i < 2; ++i) {
    world.pair[i].bodyX[0] = kStart[i].tailX;
    world.pair[i].bodyY[0] = kStart[i].tailY;
  }
}

void CalibrateDelay(Stage& s) {
  World& world = s.world;
  Console& c = s.console;
  world.delayCountMax = s.build.delayCountMax;
  world.delayCount = 50;
  // How often the machine reads the clock in one second. Nothing else belongs in the counting
  // loops: their count stands for the machine's speed. A machine of today passes the thresholds
  // that the count decides (500 and 1000 reads) within microseconds, so the count is taken over
  // a short stretch and scaled to the second, and the rest of the second is slept; only a
  // machine that the stretch shows near a threshold counts the whole second.
  const float t0 = c.ClockSeconds();
  float n = 0;
  const float perSecond = CountShortStretch(c, t0, n);
  if (perSecond >= kScaledCountFrom) {
    n = std::floor(perSecond) - 1;  // neither the first reading nor the last is counted
    // The sleep ends two steps of the reading early, for a reading may lag the time by a step;
    // the world then starts at the first reading a second after t0, as after the whole count.
    const float step = std::nextafter(t0, 86400.0f) - t0;
    const float passed = SecondsBetween(t0, c.ClockSeconds());
    if (passed + 2 * step < 1.0f) c.Wait(1.0 - passed - 2 * step);
    while (SecondsBetween(t0, c.ClockSeconds()) < 1.0f) {
    }
  } else {
    while (SecondsBetween(t0, c.ClockSeconds()) < 1.0f) n = n + 1;
  }
  world.delayRounds = static_cast<float>(std::floor(n / 500.0f));
  if (world.delayRounds < 1) world.delayRounds = 1;
  if (world.delayRounds >= 2) world.delayOn = true;
}

void LayOutBody(Stage& s, WormId w) {
  Worm& worm = s.world.worm(w);
  for (int i = 1; i <= worm.length; ++i) {
    const float u = s.console.RandomFraction();
    worm.heading = worm.heading - worm.turnRange + u * 2.0f * worm.turnRange;
    worm.bodyX[i] = Nearest(static_cast<float>(worm.bodyX[i - 1]) +
                            static_cast<float>(worm.stretch) * std::cos(worm.heading));
    worm.bodyY[i] = Nearest(static_cast<float>(worm.bodyY[i - 1]) +
                            static_cast<float>(worm.stretch) * std::sin(worm.heading));
  }
}

}  // namespace drels
