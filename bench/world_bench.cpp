// Passes of the main cycle per second on the headless host, the delay off: what a pass itself
// costs (two shares of erasing, shifting, stepping and drawing, the key poll, the key phase),
// and how many heap allocations it makes once running.
#include <benchmark/benchmark.h>

#include "bench/allocation_count.h"
#include "bench/roaming_world.h"
#include "builds/build.h"
#include "console/console.h"
#include "console/headless/headless_host.h"
#include "program/main_cycle.h"
#include "program/world.h"

namespace {

void BM_MainCyclePass(benchmark::State& state) {
  drels::HeadlessOptions options;
  options.keepTrace = false;
  options.stopAfter = 1e12;
  drels::HeadlessHost host(options);
  drels::Console console(host, host.Observer());
  drels::World world{};
  drels::Stage stage{world, console, drels::EnglishBuild()};
  drels::bench::StartRoamingWorld(stage, false);
  world.delayOn = false;
  for (int i = 0; i < 1000; ++i) drels::MainCyclePass(stage);  // texts reach their sizes
  const long allocationsBefore = drels::bench::AllocationsSoFar();
  for (auto _ : state) {
    drels::MainCyclePass(stage);
  }
  const long allocations = drels::bench::AllocationsSoFar() - allocationsBefore;
  state.counters["passes/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocations/pass"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MainCyclePass);

}  // namespace
