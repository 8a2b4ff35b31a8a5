#include "console/web/web_canvas.h"

#include <emscripten.h>

#include <array>
#include <cstddef>

// The page's side, in JavaScript.
// clang-format off
EM_JS(void, drels_canvas_open, (), {
  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const context = canvas.getContext("2d", {alpha: false, desynchronized: true});
  canvas.width = 640;
  canvas.height = 480;
  context.fillStyle = "#000";
  context.fillRect(0, 0, 640, 480);
  // The largest whole factor in device pixels, so that every pixel of the picture becomes the
  // same square; on a stage smaller than the picture, shrunk with its shape kept.
  const fit = () => {
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth * ratio;
    const height = stage.clientHeight * ratio;
    const factor = Math.floor(Math.min(width / 640, height / 480));
    const scale = factor >= 1 ? factor : Math.min(width / 640, height / 480);
    canvas.style.width = (640 * scale / ratio) + "px";
    canvas.style.height = (480 * scale / ratio) + "px";
  };
  const toggle = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch((e) => console.warn("full screen refused: " + e.message));
    }
  };
  document.addEventListener("fullscreenchange", () => {
    fit();
    const keyboard = navigator.keyboard;
    if (!keyboard || !keyboard.lock) return;
    if (document.fullscreenElement) {
      keyboard.lock(["Escape"]).catch(() => {});
    } else {
      keyboard.unlock();
    }
  });
  window.addEventListener("resize", fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
  const button = document.getElementById("full-screen");
  if (button) button.addEventListener("click", toggle);
  fit();
  Module.drelsCanvas = {context: context, toggle: toggle, firstFrame: true};
});

// Copies the rectangles (x, y, width, height each) of the RGBA picture to the canvas. The first
// picture that is not all black is noted for the performance measurement, in milliseconds since
// the navigation began.
EM_JS(void, drels_canvas_put, (const void* rgba, const int* rects, int count, int ink), {
  const canvas = Module.drelsCanvas;
  if (!canvas.image || canvas.image.data.buffer !== HEAPU8.buffer) {
    canvas.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640);
  }
  for (let i = 0; i < count; ++i) {
    const r = (rects >> 2) + 4 * i;
    canvas.context.putImageData(canvas.image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2],
                                HEAP32[r + 3]);
  }
  if (ink && canvas.firstFrame) {
    canvas.firstFrame = false;
    globalThis.drelsFirstFrameMs = performance.now();
  }
});

EM_JS(void, drels_canvas_toggle_full_screen, (), {
  Module.drelsCanvas.toggle();
});
// clang-format on

namespace drels {
namespace {

// The palette as the canvas's bytes in memory: red, green, blue, alpha.
constexpr std::uint32_t Rgba(std::uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}
constexpr std::array<std::uint32_t, 16> kRgba = [] {
  std::array<std::uint32_t, 16> rgba{};
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = Rgba(kPalette[i]);
  return rgba;
}();

// The page reads the rectangles as four ints each, one after the other.
static_assert(sizeof(PictureRect) == 4 * sizeof(int));

}  // namespace

WebCanvas::WebCanvas() : rgba_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, kRgba[0]) {
  drels_canvas_open();
}

bool WebCanvas::Present(const Screen& screen, PictureChanges& changes) {
  if (!changes.Pending()) return false;
  const std::vector<PictureRect>& changed = changes.Take();
  if (changed.empty()) return false;
  bool ink = false;
  for (const PictureRect& rect : changed) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const std::uint8_t* row = screen.Row(y);
      std::uint32_t* out = &rgba_[static_cast<std::size_t>(y) * kScreenWidth];
      for (int x = rect.x; x < rect.x + rect.width; ++x) {
        out[x] = kRgba[row[x] & 15];
        ink = ink || row[x] != 0;
      }
    }
  }
  drels_canvas_put(rgba_.data(), &changed[0].x, static_cast<int>(changed.size()), ink ? 1 : 0);
  return true;
}

void WebCanvas::ToggleFullScreen() {
  drels_canvas_toggle_full_screen();
}

}  // namespace drels
