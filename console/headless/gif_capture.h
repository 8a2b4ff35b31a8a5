#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/headless/atomic_file.h"
#include "console/picture_fit.h"
#include "console/screen.h"

namespace drels {

// A run as an animated GIF in the PC palette: a frame whenever the picture changed, each only
// the rectangle that changed, shown for the virtual time until the next change. Delays are whole
// hundredths of a second taken from the running total, so they add up to the true time; a
// change sooner than 2/100 s after the last frame (browsers show quicker frames slower) is merged
// into that frame. The file is written in full or not at all.
class GifCapture {
 public:
  struct Encoder;  // giflib's state and the file it writes to

  // Frames from virtual second `fromSeconds` on; the first shows the picture of that moment.
  explicit GifCapture(double fromSeconds);
  ~GifCapture();
  GifCapture(const GifCapture&) = delete;
  GifCapture& operator=(const GifCapture&) = delete;

  // Starts the file; false with the reason in `error`.
  bool Open(const std::string& path, std::string& error);
  // The picture shown from virtual second `seconds` on, in which `changed` differs from the
  // picture shown before (see PictureChanges).
  void OnFrame(const Screen& screen, std::span<const PictureRect> changed, double seconds);
  // The last picture, shown until `seconds`, and the file's end; false with the reason in
  // `error` when any part of it could not be written (then no file is left).
  bool Finish(double seconds, std::string& error);

 private:
  struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
    long long startHundredths = 0;
    std::vector<std::uint8_t> pixels;  // width x height colour indices
  };
  void Queue(const Screen& screen, int x0, int y0, int x1, int y1, long long start);
  void Write(const Frame& frame, long long delayHundredths);
  void Fail(const std::string& reason);
  // Drops the file and what was written of it.
  void Discard();

  double from_;
  std::string path_;
  std::optional<AtomicFile> file_;  // gone once the file failed
  std::unique_ptr<Encoder> encoder_;
  Frame queued_;  // the last frame, written when its delay is known
  bool haveQueued_ = false;
  std::string error_;  // the first failure
};

}  // namespace drels
