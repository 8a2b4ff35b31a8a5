#include "console/headless/gif_capture.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace drels {
namespace {

constexpr long long kShortestDelay = 2;      // hundredths of a second
constexpr long long kLongestDelay = 0xFFFF;  // the field's limit

long long Hundredths(double seconds) {
  return std::llround(seconds * 100.0);
}

}  // namespace

struct GifCapture::Encoder {
  GifFileType* gif = nullptr;
  AtomicFile* file = nullptr;
  std::string writeError;  // why the file took no more bytes
};

namespace {

int WriteBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* encoder = static_cast<GifCapture::Encoder*>(gif->UserData);
  if (encoder->file == nullptr || !encoder->writeError.empty()) return 0;
  return encoder->file->Write(bytes, static_cast<std::size_t>(count), encoder->writeError) ? count
                                                                                           : 0;
}

}  // namespace

GifCapture::GifCapture(double fromSeconds) : from_(fromSeconds) {}

GifCapture::~GifCapture() {
  if (encoder_ && encoder_->gif != nullptr) {
    int ignored = 0;
    EGifCloseFile(encoder_->gif, &ignored);
  }
}

void GifCapture::Discard() {
  if (encoder_) encoder_->file = nullptr;
  file_.reset();  // and with it what was written
}

void GifCapture::Fail(const std::string& reason) {
  if (!error_.empty()) return;
  error_ = encoder_ && !encoder_->writeError.empty() ? encoder_->writeError
                                                     : "cannot write " + path_ + ": " + reason;
}

bool GifCapture::Open(const std::string& path, std::string& error) {
  path_ = path;
  file_.emplace();
  if (!file_->Open(path, error)) {
    file_.reset();
    return false;
  }
  encoder_ = std::make_unique<Encoder>();
  encoder_->file = &*file_;
  int code = 0;
  GifFileType* gif = EGifOpen(encoder_.get(), WriteBytes, &code);
  if (gif == nullptr) {
    error = "cannot write " + path + ": " + GifErrorString(code);
    Discard();
    return false;
  }
  encoder_->gif = gif;
  EGifSetGifVersion(gif, true);
  ColorMapObject* colours = GifMakeMapObject(16, nullptr);
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    colours->Colors[i] = GifColorType{static_cast<GifByteType>(kPalette[i] >> 16),
                                      static_cast<GifByteType>(kPalette[i] >> 8),
                                      static_cast<GifByteType>(kPalette[i])};
  }
  const bool described =
      EGifPutScreenDesc(gif, kScreenWidth, kScreenHeight, 4, 0, colours) == GIF_OK;
  GifFreeMapObject(colours);
  // Played over and over, as browsers play a picture on a page.
  static const GifByteType kLoop[] = {1, 0, 0};
  const bool looped =
      described && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
      EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
      EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  if (!looped) {
    Fail(GifErrorString(gif->Error));
    error = error_;
    Discard();
    return false;
  }
  return true;
}

void GifCapture::OnFrame(const Screen& screen, std::span<const PictureRect> changed,
                         double seconds) {
  if (!file_ || !error_.empty()) return;
  const long long start = Hundredths(std::max(seconds, from_));
  // The rectangle around all that changed.
  int x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;
  for (const PictureRect& rect : changed) {
    if (rect.width <= 0 || rect.height <= 0) continue;
    x0 = std::min(x0, rect.x);
    y0 = std::min(y0, rect.y);
    x1 = std::max(x1, rect.x + rect.width - 1);
    y1 = std::max(y1, rect.y + rect.height - 1);
  }
  if (!haveQueued_) {
    // The first frame is the whole picture: nothing shows beneath it.
    Queue(screen, 0, 0, kScreenWidth - 1, kScreenHeight - 1, start);
    return;
  }
  if (x1 < 0) return;  // the same picture
  if (start - queued_.startHundredths < kShortestDelay) {
    // Too soon after the last frame: that frame takes this change too.
    Queue(screen, std::min(x0, queued_.x), std::min(y0, queued_.y),
          std::max(x1, queued_.x + queued_.width - 1), std::max(y1, queued_.y + queued_.height - 1),
          queued_.startHundredths);
    return;
  }
  Write(queued_, start - queued_.startHundredths);
  Queue(screen, x0, y0, x1, y1, start);
}

void GifCapture::Queue(const Screen& screen, int x0, int y0, int x1, int y1, long long start) {
  queued_.x = x0;
  queued_.y = y0;
  queued_.width = x1 - x0 + 1;
  queued_.height = y1 - y0 + 1;
  queued_.startHundredths = start;
  queued_.pixels.resize(static_cast<std::size_t>(queued_.width) * queued_.height);
  for (int y = y0; y <= y1; ++y) {
    const std::uint8_t* row = screen.Row(y) + x0;
    std::memcpy(&queued_.pixels[static_cast<std::size_t>(y - y0) * queued_.width], row,
                static_cast<std::size_t>(queued_.width));
  }
  haveQueued_ = true;
}

void GifCapture::Write(const Frame& frame, long long delayHundredths) {
  if (!error_.empty()) return;
  GifFileType* gif = encoder_->gif;
  // A delay longer than the field holds goes on in one-pixel frames that change nothing.
  long long rest = delayHundredths;
  bool first = true;
  while (first || rest > 0) {
    const long long delay = std::min(rest, kLongestDelay);
    rest -= delay;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = static_cast<int>(delay);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const auto size = EGifGCBToExtension(&control, extension);
    const int width = first ? frame.width : 1;
    const int height = first ? frame.height : 1;
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension) ==
                  GIF_OK &&
              EGifPutImageDesc(gif, frame.x, frame.y, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y) {
      auto* line =
          const_cast<GifPixelType*>(&frame.pixels[static_cast<std::size_t>(y) * frame.width]);
      ok = EGifPutLine(gif, line, width) == GIF_OK;
    }
    if (!ok) {
      Fail(GifErrorString(gif->Error));
      return;
    }
    first = false;
  }
}

bool GifCapture::Finish(double seconds, std::string& error) {
  if (!file_ || !encoder_ || encoder_->gif == nullptr) {
    error = "cannot write " + path_ + ": not opened";
    return false;
  }
  if (haveQueued_) {
    Write(queued_,
          std::max(kShortestDelay, Hundredths(std::max(seconds, from_)) - queued_.startHundredths));
  }
  int code = 0;
  const int closed = EGifCloseFile(encoder_->gif, &code);
  encoder_->gif = nullptr;
  if (closed != GIF_OK) Fail(GifErrorString(code));
  if (!error_.empty()) {
    error = error_;
    Discard();
    return false;
  }
  return file_->Commit(error);
}

}  // namespace drels
