#include "console/web/web_canvas.h"

#include <emscripten.h>

#include <array>
#include <cstddef>

// The page's side, in JavaScript.
// clang-format off
EM_JS(void, drels_canvas_open, (), {
  const screen = document.getElementById("screen");
  const stage = document.getElementById("stage");
  // The picture itself, 640 x 480 RGBA, as the program last gave it: a copy of its own, so
  // that the page can draw it again at a new size whenever the window changes, also after the
  // program has ended.
  const picture = new ImageData(640, 480);
  new Uint32Array(picture.data.buffer).fill(0xFF000000);
  const context = screen.getContext("2d", {alpha: false, desynchronized: true});
  const canvas = {picture: picture, screen: screen, firstFrame: true, factor: 0, scale: 0, x: 0,
                  y: 0, width: 0, height: 0, scaled: null, columns: null, rows: null};

  // Picture rectangle (x, y, w, h) enlarged nearest-neighbour by the whole factor f into the
  // image `out` (640 f x 480 f), each pixel a square of f x f.
  const enlarge = (out, f, x, y, w, h) => {
    const from = new Uint32Array(picture.data.buffer);
    const to = new Uint32Array(out.data.buffer);
    const width = 640 * f;
    for (let row = y; row < y + h; ++row) {
      const start = row * f * width + x * f;
      let at = start;
      for (let i = row * 640 + x, end = i + w; i < end; ++i) {
        const colour = from[i];
        for (let k = 0; k < f; ++k) to[at++] = colour;
      }
      for (let k = 1; k < f; ++k) to.copyWithin(start + k * width, start, start + w * f);
    }
  };

  // For a scale that is not whole: the picture pixels that each device pixel of one axis
  // covers and by how much, as [first picture pixel, its weight, the next one's, ...].
  const taps = (count, scale, length) => {
    const all = [];
    for (let i = 0; i < length; ++i) {
      const from = i / scale;
      const to = Math.min(count, (i + 1) / scale);
      const tap = [Math.floor(from)];
      for (let p = Math.floor(from); p < to; ++p) tap.push((Math.min(to, p + 1) - Math.max(from, p)) * scale);
      all.push(tap);
    }
    return all;
  };

  // Picture rectangle (x, y, w, h) at a scale that is not whole: each device pixel the average
  // of the picture pixels it covers, weighted by how much of it they cover. Shrunk, a stroke
  // becomes a fainter one instead of dropping out; enlarged, every picture pixel keeps its
  // weight and only its edges are shared, where nearest-neighbour would make some pixels a
  // device pixel wider than others.
  const filter = (x, y, w, h) => {
    const s = canvas.scale;
    const from = picture.data;
    const to = canvas.scaled.data;
    const left = Math.floor(x * s);
    const top = Math.floor(y * s);
    const right = Math.min(canvas.width, Math.ceil((x + w) * s));
    const bottom = Math.min(canvas.height, Math.ceil((y + h) * s));
    for (let j = top; j < bottom; ++j) {
      const rows = canvas.rows[j];
      for (let i = left; i < right; ++i) {
        const columns = canvas.columns[i];
        let r = 0;
        let g = 0;
        let b = 0;
        for (let v = 1; v < rows.length; ++v) {
          const line = (rows[0] + v - 1) * 640;
          for (let u = 1; u < columns.length; ++u) {
            const weight = rows[v] * columns[u];
            const at = (line + columns[0] + u - 1) * 4;
            r += from[at] * weight;
            g += from[at + 1] * weight;
            b += from[at + 2] * weight;
          }
        }
        const at = (j * canvas.width + i) * 4;
        to[at] = r;
        to[at + 1] = g;
        to[at + 2] = b;
        to[at + 3] = 255;
      }
    }
    context.putImageData(canvas.scaled, canvas.x, canvas.y, left, top, right - left,
                         bottom - top);
  };

  // Brings picture rectangle (x, y, w, h) to the page's canvas, put straight into it (a
  // drawImage from another canvas would copy that canvas whole at every frame): at a whole
  // factor each pixel the same square of device pixels, otherwise filtered.
  const update = (x, y, w, h) => {
    const f = canvas.factor;
    if (f === 1) {
      context.putImageData(picture, 0, 0, x, y, w, h);
    } else if (f > 1) {
      enlarge(canvas.scaled, f, x, y, w, h);
      context.putImageData(canvas.scaled, 0, 0, x * f, y * f, w * f, h * f);
    } else if (canvas.width > 0) {
      filter(x, y, w, h);
    }
  };

  // The canvas's pixels are the device's pixels of its box on the page (the page's script
  // sizes the box), so that the browser shows them one to one at every device pixel ratio.
  const resize = (width, height) => {
    if (width < 1 || height < 1) return;
    if (screen.width !== width) screen.width = width;
    if (screen.height !== height) screen.height = height;
    const fill = Math.min(width / 640, height / 480);
    const whole = Math.round(fill);
    // A box the page made for a whole factor is that many device pixels, give or take the
    // browser's rounding.
    canvas.factor = whole >= 1 && Math.abs(width - 640 * whole) <= 1 &&
                    Math.abs(height - 480 * whole) <= 1 ? whole : 0;
    canvas.scale = canvas.factor || fill;
    canvas.width = Math.round(640 * canvas.scale);
    canvas.height = Math.round(480 * canvas.scale);
    canvas.x = canvas.factor ? 0 : Math.floor((width - canvas.width) / 2);
    canvas.y = canvas.factor ? 0 : Math.floor((height - canvas.height) / 2);
    // What each way of drawing needs: the enlarged picture of a whole factor above 1, the
    // filtered picture and its taps for another scale.
    canvas.scaled = canvas.factor === 1 ? null : new ImageData(canvas.width, canvas.height);
    if (!canvas.factor) {
      canvas.columns = taps(640, canvas.scale, canvas.width);
      canvas.rows = taps(480, canvas.scale, canvas.height);
    }
    context.fillStyle = "#000";
    context.fillRect(0, 0, width, height);
    update(0, 0, 640, 480);
  };
  // The box in device pixels as the browser rounds it to them, from its CSS box: for a browser
  // that does not say (Safari), and for Chromium's emulation of another device, which reports
  // the CSS size as the device's.
  const snapped = () => {
    const ratio = window.devicePixelRatio || 1;
    const r = screen.getBoundingClientRect();
    return [Math.round((r.left + r.width) * ratio) - Math.round(r.left * ratio),
            Math.round((r.top + r.height) * ratio) - Math.round(r.top * ratio)];
  };
  const observed = (entry) => {
    const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    const ratio = window.devicePixelRatio || 1;
    if (box && (ratio === 1 || Math.abs(box.inlineSize - entry.contentRect.width) >= 1)) {
      resize(box.inlineSize, box.blockSize);
    } else {
      resize(...snapped());
    }
  };
  if (window.ResizeObserver) {
    const observer = new ResizeObserver((entries) => observed(entries[entries.length - 1]));
    try {
      observer.observe(screen, {box: "device-pixel-content-box"});
    } catch (e) {
      observer.observe(screen);
    }
  } else {
    resize(...snapped());
  }

  const toggle = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch((e) => console.warn("full screen refused: " + e.message));
    }
  };
  document.addEventListener("fullscreenchange", () => {
    const keyboard = navigator.keyboard;
    if (!keyboard || !keyboard.lock) return;
    if (document.fullscreenElement) {
      keyboard.lock(["Escape"]).catch(() => {});
    } else {
      keyboard.unlock();
    }
  });
  const button = document.getElementById("full-screen");
  if (button) button.addEventListener("click", toggle);
  canvas.toggle = toggle;
  canvas.update = update;
  Module.drelsCanvas = canvas;
});

// Copies the rectangles (x, y, width, height each) of the RGBA picture to the page. The first
// picture that is not all black is noted for the performance measurement, in milliseconds since
// the navigation began.
EM_JS(void, drels_canvas_put, (const void* rgba, const int* rects, int count, int ink), {
  const canvas = Module.drelsCanvas;
  if (!canvas.image || canvas.image.data.buffer !== HEAPU8.buffer) {
    canvas.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640);
  }
  const to = canvas.picture.data;
  const from = canvas.image.data;
  for (let i = 0; i < count; ++i) {
    const r = (rects >> 2) + 4 * i;
    const x = HEAP32[r];
    const y = HEAP32[r + 1];
    const w = HEAP32[r + 2];
    const h = HEAP32[r + 3];
    for (let row = y; row < y + h; ++row) {
      const start = (row * 640 + x) * 4;
      to.set(from.subarray(start, start + w * 4), start);
    }
    canvas.update(x, y, w, h);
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
