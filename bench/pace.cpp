// The pace of the world on the desktop host: passes per wall second at a given delayCount.
// usage: drels_pace DELAYCOUNT SECONDS
// The world roams without random events (feedThreshold above any fraction), so what is measured
// is the pass delay and the work of a pass, presents included, not the pauses of meals.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/roaming_world.h"
#include "builds/build.h"
#include "console/console.h"
#include "console/sdl/sdl_host.h"
#include "program/main_cycle.h"
#include "program/world.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: drels_pace DELAYCOUNT SECONDS\n");
    return 2;
  }
  const float delayCount = std::strtof(argv[1], nullptr);
  const double seconds = std::strtod(argv[2], nullptr);
  std::string error;
  std::unique_ptr<drels::SdlHost> host = drels::SdlHost::Open("drels pace", error);
  if (!host) {
    std::fprintf(stderr, "drels_pace: %s\n", error.c_str());
    return 1;
  }
  drels::Console console(*host);
  drels::World world{};
  drels::Stage stage{world, console, drels::EnglishBuild()};
  drels::bench::StartRoamingWorld(stage, true);
  world.delayCount = delayCount;
  world.delayOn = delayCount > 1;

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  long passes = 0;
  double elapsed = 0;
  while (elapsed < seconds) {
    drels::MainCyclePass(stage);
    ++passes;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::printf("%g %.3f\n", delayCount, passes / elapsed);
  return 0;
}
