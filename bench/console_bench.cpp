// The console's drawing costs: one body circle, the fill of a feed point's disc, and a whole
// screen of text after a clear.

#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "console/headless/headless_host.h"

namespace drels {
namespace {

HeadlessOptions Quiet() {
  HeadlessOptions options;
  options.keepTrace = false;
  return options;
}

void BM_DrawCircleRadius20(benchmark::State& state) {
  HeadlessHost host(Quiet());
  Console console(host, host.Observer());
  int colour = 0;
  for (auto _ : state) {
    console.DrawCircle(320, 240, 20.0f, colour);
    colour ^= 3;  // drawing and erasing, as a worm's tail does
    benchmark::DoNotOptimize(console.screen().Generation());
  }
}
BENCHMARK(BM_DrawCircleRadius20);

void BM_FillRegionInsideRadius40(benchmark::State& state) {
  HeadlessHost host(Quiet());
  Console console(host, host.Observer());
  console.DrawCircle(320, 240, 40.0f, 15);
  int fill = 3;
  for (auto _ : state) {
    console.FillRegion(320, 240, fill, 15);
    fill ^= 7;
    benchmark::DoNotOptimize(console.screen().At(320, 240));
  }
}
BENCHMARK(BM_FillRegionInsideRadius40);

void BM_ClearScreenAndPrintEveryRow(benchmark::State& state) {
  HeadlessHost host(Quiet());
  Console console(host, host.Observer());
  const std::string row(kTextColumns, 'W');
  for (auto _ : state) {
    console.ClearScreen();
    console.SetTextColor(14);
    for (int r = 1; r <= kTextRows; ++r) {
      console.MoveCursor(r, 1);
      console.PrintText(row);
    }
    benchmark::DoNotOptimize(console.screen().Generation());
  }
}
BENCHMARK(BM_ClearScreenAndPrintEveryRow);

}  // namespace
}  // namespace drels
