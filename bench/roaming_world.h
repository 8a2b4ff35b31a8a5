#pragma once

#include "console/console.h"
#include "program/start_up.h"
#include "program/world.h"

namespace drels::bench {

// A world as start-up leaves it after the about screen (panel hidden), in which the worms only
// roam: no random events, for a feed point's meal would hold one worm still and a verdict would
// end the world. The roaming pass is the one that repeats. With `calibrate` the pass delay is
// calibrated on the host's clock, as a real start-up does.
inline void StartRoamingWorld(Stage& s, bool calibrate) {
  s.console.OpenGraphicsScreen();
  s.console.SeedRandom(s.console.ClockSeconds());
  s.world.worldStart = s.console.ClockSeconds();
  s.world.infoHidden = true;
  InitWorldValues(s);
  if (calibrate) CalibrateDelay(s);
  LayOutBody(s, WormId::One);
  LayOutBody(s, WormId::Two);
  s.world.feedThreshold = 2.0f;
}

}  // namespace drels::bench
