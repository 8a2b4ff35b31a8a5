#include "console/web/web_canvas.h"

#include <emscripten.h>

#include <array>
#include <cstring>

// The page's side, in JavaScript.
// clang-format off
EM_JS(void, drels_canvas_open, (), {
  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const context = canvas.getContext("2d", {alpha: false});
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

EM_JS(void, drels_canvas_put_rows, (const void* rgba, int firstRow, int rows), {
  const canvas = Module.drelsCanvas;
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba + firstRow * 640 * 4, rows * 640 * 4);
  canvas.context.putImageData(new ImageData(bytes, 640, rows), 0, firstRow);
  if (canvas.firstFrame) {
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

}  // namespace

WebCanvas::WebCanvas()
    : shown_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0),
      rgba_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, kRgba[0]) {
  drels_canvas_open();
}

bool WebCanvas::Present(const Screen& screen) {
  if (screen.Generation() == shownGeneration_) return false;
  const bool first = shownGeneration_ == ~std::uint64_t{0};
  shownGeneration_ = screen.Generation();
  int firstRow = kScreenHeight;
  int lastRow = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    std::uint8_t* shown = &shown_[static_cast<std::size_t>(y) * kScreenWidth];
    if (!first && std::memcmp(shown, screen.Row(y), kScreenWidth) == 0) continue;
    std::memcpy(shown, screen.Row(y), kScreenWidth);
    std::uint32_t* out = &rgba_[static_cast<std::size_t>(y) * kScreenWidth];
    for (int x = 0; x < kScreenWidth; ++x) out[x] = kRgba[shown[x] & 15];
    if (firstRow > y) firstRow = y;
    lastRow = y;
  }
  if (lastRow < firstRow) return false;
  drels_canvas_put_rows(rgba_.data(), firstRow, lastRow - firstRow + 1);
  return true;
}

void WebCanvas::ToggleFullScreen() {
  drels_canvas_toggle_full_screen();
}

}  // namespace drels
