#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/headless/atomic_file.h"
#include "console/kit/picture_fit.h"
#include "console/screen.h"

namespace drels {

// A run as an animated GIF in the PC palette: a frame whenever the picture changed, each only
// the smallest rectangle around the pixels that changed, shown for the virtual time until the
// next change. Delays are whole hundredths of a second taken from the running total, so they add
// up to the true time; a change sooner than 2/100 s after the last frame (browsers show quicker
// frames slower) is merged into that frame.
//
// Each frame is encoded in the smallest of a few forms: its pixels as they are, or with the
// pixels that did not change made transparent (all of them, or only where that joins runs of
// differing colours), each with the smallest LZW code size that holds its colours, and with the
// code table cleared as it fills or kept once full.
class GifCapture {
 public:
  // Frames from virtual second `fromSeconds` on; the first shows the picture of that moment.
  explicit GifCapture(double fromSeconds);
  GifCapture(const GifCapture&) = delete;
  GifCapture& operator=(const GifCapture&) = delete;

  // Starts the GIF in `file`, which must stay open until Finish; false with the reason in
  // `error`.
  bool Open(AtomicFile& file, std::string& error);
  // The picture shown from virtual second `seconds` on, in which `changed` differs from the
  // picture shown before (see PictureChanges).
  void OnFrame(const Screen& screen, std::span<const PictureRect> changed, double seconds);
  // The last picture, shown until `seconds`, the file's end, and the file committed; false with
  // the reason in `error` when any part of it could not be written (the file is then not
  // committed, and its owner drops it).
  bool Finish(double seconds, std::string& error);

  // How many bytes have been written so far.
  std::uint64_t BytesWritten() const { return written_; }

 private:
  struct Area {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool Empty() const { return x1 < x0; }
    void Add(int ax0, int ay0, int ax1, int ay1);
  };
  // Takes `changed` of `screen` into the picture of the queued frame.
  void Take(const Screen& screen, std::span<const PictureRect> changed);
  void WriteQueued(long long delayHundredths);
  // One frame of the given rectangle of next_ (shown over shown_); `whole` for the first.
  void EncodeFrame(const Area& area, long long delayHundredths, bool whole);
  // A 1 x 1 frame that changes nothing, to carry a delay.
  void EncodeStill(long long delayHundredths);
  void Put(const void* data, std::size_t size);
  void Flush();

  double from_;
  AtomicFile* file_ = nullptr;
  std::string error_;  // the first failure
  std::uint64_t written_ = 0;
  std::vector<std::uint8_t> out_;  // bytes not yet handed to the file

  // The encoder keeps the picture as its frames have drawn it so far: only against it can it
  // tell which pixels of a frame's rectangle stay as they are (and may be transparent), since a
  // frame it merged shows more than one of the host's changes. next_ is the picture the queued
  // frame is to show; the two differ only inside queuedArea_.
  std::vector<std::uint8_t> shown_;
  std::vector<std::uint8_t> next_;
  bool haveQueued_ = false;
  bool firstQueued_ = true;  // the queued frame is the first, the whole picture
  Area queuedArea_;
  long long queuedStart_ = 0;  // hundredths of a second

  // Scratch space of the encoder, kept between frames.
  std::vector<std::uint8_t> pixels_;
  std::vector<std::uint8_t> unchanged_;  // 1 where pixels_ shows what was shown before
  std::vector<std::uint8_t> candidate_;
  std::vector<std::uint8_t> best_;
  std::vector<std::uint16_t> table_;
};

}  // namespace drels
