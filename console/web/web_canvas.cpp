#include "console/web/web_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/kit/picture_scaler.h"

// Called by the page's script. The page's box changed to `width` x `height` device pixels:
// draws the picture anew and returns the whole factor the box was made for (0 where the picture
// fills it at another scale).
extern "C" EMSCRIPTEN_KEEPALIVE int drels_page_resized(drels::CanvasPicture* picture, int width,
                                                       int height);
// The picture itself, 640 x 480 RGBA, for Module.drelsCanvas.picture.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* drels_page_picture(
    drels::CanvasPicture* picture);

// The page's side, in JavaScript.
// clang-format off
EM_JS(void, drels_canvas_open, (void* native), {
  const screen = document.getElementById("screen");
  // The page whole goes full screen, the keys of the screen with it, where the page has a box
  // for it; else the picture's own.
  const stage = document.getElementById("app") || document.getElementById("stage");
  const context = screen.getContext("2d", {alpha: false, desynchronized: true});
  const canvas = {screen: screen, context: context, factor: 0, scaled: null, scaledAt: 0};
  Module.drelsCanvas = canvas;
  // The picture itself, 640 x 480 RGBA, as the program last gave it.
  Object.defineProperty(canvas, "picture", {get: () => {
    const at = _drels_page_picture(native);
    return new ImageData(new Uint8ClampedArray(HEAPU8.buffer.slice(at, at + 640 * 480 * 4)), 640);
  }});

  // The canvas's pixels are the device's pixels of its box on the page (the page's script
  // sizes the box), so that the browser shows them one to one at every device pixel ratio. The
  // program draws the picture for the new size; also after it has ended.
  const resize = (width, height) => {
    if (width < 1 || height < 1) return;
    if (screen.width !== width) screen.width = width;
    if (screen.height !== height) screen.height = height;
    context.fillStyle = "#000";
    context.fillRect(0, 0, width, height);
    canvas.factor = _drels_page_resized(native, width, height);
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
});

// Puts the rectangles (x, y, width, height each) of a strip of the scaled picture, `width` x
// `height` RGBA at `pixels`, onto the canvas with the strip's top left corner at (x, y):
// straight in, as a drawImage from another canvas would copy that canvas whole at every frame.
// The strip's buffer stays where it is, so its ImageData is made once. The first picture that
// is not all black (`first`) is noted for the performance measurement, in milliseconds since
// the navigation began.
EM_JS(void, drels_canvas_put, (const void* pixels, int width, int height, int x, int y,
                               const int* rects, int count, int first), {
  const canvas = Module.drelsCanvas;
  let scaled = canvas.scaled;
  if (!scaled || scaled.data.buffer !== HEAPU8.buffer || canvas.scaledAt !== pixels ||
      scaled.width !== width || scaled.height !== height) {
    scaled = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width);
    canvas.scaled = scaled;
    canvas.scaledAt = pixels;
  }
  const context = canvas.context;
  for (let i = 0; i < count; ++i) {
    const r = (rects >> 2) + 4 * i;
    context.putImageData(scaled, x, y, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
  }
  if (first) globalThis.drelsFirstFrameMs = performance.now();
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

constexpr PictureRect kWholePicture{0, 0, kScreenWidth, kScreenHeight};
// The most pixels the strip holds: 256 KB of RGBA, 16 rows of a 4K picture.
constexpr std::size_t kStripPixels = 64 * 1024;

}  // namespace

// The picture as the program last gave it (a copy of its own, as the screen goes with the
// host), scaled for the canvas's box. There is one for the page, made with the page's canvas
// and handed to the page's script, which draws from it for as long as the page is open: the
// program may end, and its host with it, but the window can still change size.
class CanvasPicture {
 public:
  CanvasPicture() : picture_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0) {
    target_.colours = kRgba;
  }

  // Copies the rectangles of `screen` and puts them on the canvas, scaled.
  void Show(const Screen& screen, const std::vector<PictureRect>& rects) {
    for (const PictureRect& rect : rects) {
      for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + rect.x;
        const std::uint8_t* from = screen.Data() + at;
        std::memcpy(&picture_[at], from, static_cast<std::size_t>(rect.width));
        for (int x = 0; x < rect.width && !inked_; ++x) inked_ = from[x] != 0;
      }
    }
    for (const PictureRect& rect : rects) Draw(rect);
  }

  int Resized(int width, int height) {
    const PictureScale fit = FitPictureInBox(width, height);
    x_ = fit.x;
    y_ = fit.y;
    // The buffer holds a strip of whole rows of the scaled picture, however large the box:
    // the canvas is black around the picture, and keeps what each strip put on it.
    scaler_.SetScale({0, 0, fit.scale});
    const PictureRect& area = scaler_.Area();
    const std::size_t rowPixels = static_cast<std::size_t>(std::max(area.width, 1));
    stripRows_ = static_cast<int>(std::max<std::size_t>(1, kStripPixels / rowPixels));
    strip_.assign(rowPixels * static_cast<std::size_t>(stripRows_), kRgba[0]);
    target_.pixels = reinterpret_cast<std::uint8_t*>(strip_.data());
    target_.pitch = area.width * 4;
    if (area.width > 0 && area.height > 0) Draw(kWholePicture);
    return BoxFactor(width, height);
  }

  const std::uint8_t* Rgba() {
    rgba_.resize(picture_.size());
    for (std::size_t i = 0; i < picture_.size(); ++i) rgba_[i] = kRgba[picture_[i] & 15];
    return reinterpret_cast<const std::uint8_t*>(rgba_.data());
  }

 private:
  // Draws the output of `rect` strip by strip and puts each on the canvas. The first picture
  // with ink is noted as it reaches the canvas.
  void Draw(const PictureRect& rect) {
    if (strip_.empty()) return;  // no box yet
    const PictureRect out = scaler_.OutputOf(rect);
    const PictureRect& area = scaler_.Area();
    for (int top = out.y; top < out.y + out.height; top += stripRows_) {
      const int bottom = std::min(top + stripRows_, out.y + out.height);
      target_.originY = top;
      scaler_.DrawRows(picture_.data(), rect, top, bottom, target_);
      const bool first = inked_ && firstFrame_;
      if (first) firstFrame_ = false;
      const PictureRect part{out.x, 0, out.width, bottom - top};  // within the strip
      drels_canvas_put(strip_.data(), area.width, stripRows_, x_, y_ + top, &part.x, 1,
                       first ? 1 : 0);
    }
  }

  std::vector<std::uint8_t> picture_;  // 640 x 480 colour indices
  PictureScaler scaler_;
  int x_ = 0;  // where the scaled picture's corner is on the canvas
  int y_ = 0;
  std::vector<std::uint32_t> strip_;  // whole rows of the scaled picture, RGBA
  int stripRows_ = 1;
  PixelTarget target_;
  std::vector<std::uint32_t> rgba_;  // for Rgba()
  bool inked_ = false;               // the picture has had a pixel that is not black
  bool firstFrame_ = true;
};

WebCanvas::WebCanvas() : picture_(new CanvasPicture) {
  drels_canvas_open(picture_);
}

bool WebCanvas::Present(const Screen& screen, PictureChanges& changes) {
  if (!changes.Pending()) return false;
  const std::vector<PictureRect>& changed = changes.Take();
  if (changed.empty()) return false;
  picture_->Show(screen, changed);
  return true;
}

void WebCanvas::ToggleFullScreen() {
  drels_canvas_toggle_full_screen();
}

}  // namespace drels

EMSCRIPTEN_KEEPALIVE int drels_page_resized(drels::CanvasPicture* picture, int width, int height) {
  return picture->Resized(width, height);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* drels_page_picture(drels::CanvasPicture* picture) {
  return picture->Rgba();
}
