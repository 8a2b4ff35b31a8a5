// The cost of showing one frame on the desktop: the changes of one world pass (a worm's tail
// circle erased, a new head drawn, a number in row 1), and a whole new picture (a screen clear
// and a full one). Needs a display; without one the figures are skipped.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "console/raster.h"
#include "console/screen.h"
#include "console/sdl/sdl_video.h"

namespace drels {
namespace {

// Presents what `change` did to the screen, once per iteration. Each frame is stamped a second
// after the last, so the display's rate never holds one back.
template <typename Change>
void MeasurePresent(benchmark::State& state, Change change) {
  std::string error;
  std::unique_ptr<SdlVideo> video = SdlVideo::Open("drels present bench", error);
  if (!video) {
    state.SkipWithError(error.c_str());
    return;
  }
  Screen screen;
  PictureChanges changes(screen);
  SdlVideo::Clock::time_point now = SdlVideo::Clock::now();
  video->Present(screen, changes, now);  // the first frame draws everything
  int step = 0;
  for (auto _ : state) {
    change(state, screen, step++);
    now += std::chrono::seconds(1);
    video->Present(screen, changes, now);
  }
}

void BM_PresentWorldPass(benchmark::State& state) {
  MeasurePresent(state, [](benchmark::State&, Screen& screen, int step) {
    const int x = 100 + step % 400;
    DrawCircleOn(screen, x - 10, 240, 12.0f, 0);                                  // the tail goes
    DrawCircleOn(screen, x, 240, 12.0f, 11);                                      // a new head
    for (int y = 2; y < 14; ++y) screen.Set(400 + step % 8, y, (step & 1) * 10);  // a digit
  });
}
BENCHMARK(BM_PresentWorldPass)->Unit(benchmark::kMicrosecond);

void BM_PresentWholePicture(benchmark::State& state) {
  MeasurePresent(state, [](benchmark::State& timing, Screen& screen, int step) {
    timing.PauseTiming();  // drawing the picture is not the present's cost
    screen.Clear();
    const int colour = 1 + step % 15;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) screen.Set(x, y, (x + y) % 2 == 0 ? colour : 0);
    }
    timing.ResumeTiming();
  });
}
BENCHMARK(BM_PresentWholePicture)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drels
