#include "console/headless/gif_capture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace drels {
namespace {

constexpr long long kShortestDelay = 2;      // hundredths of a second
constexpr long long kLongestDelay = 0xFFFF;  // the field's limit
constexpr int kMaxCodes = 4096;              // 12-bit LZW codes
constexpr std::size_t kFlushBytes = 1 << 16;
constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
constexpr int kNoTransparency = -1;

long long Hundredths(double seconds) {
  return std::llround(seconds * 100.0);
}

void PutWord(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The smallest LZW code size (at least 2, as the format asks) whose alphabet holds `highest`.
int CodeSizeFor(int highest) {
  int size = 2;
  while ((1 << size) <= highest) ++size;
  return size;
}

// Appends `count` pixels (each below 1 << minCodeSize) as GIF image data: the code size, the
// LZW codes in sub-blocks of at most 255 bytes, and the terminator. Once the 4096 codes are
// taken, the table is either cleared and started again (`clearWhenFull`) or kept as it is for
// the rest of the image. Returns whether the table ever filled. `table` is all zero on entry and
// on return: table[prefix << minCodeSize | pixel] is the code of prefix followed by pixel.
bool EncodeLzw(const std::uint8_t* pixels, std::size_t count, int minCodeSize, bool clearWhenFull,
               std::vector<std::uint16_t>& table, std::vector<std::uint8_t>& out) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  table.resize(static_cast<std::size_t>(kMaxCodes) << minCodeSize, 0);
  out.push_back(static_cast<std::uint8_t>(minCodeSize));
  std::size_t block = out.size();  // where the length of the sub-block being filled stands
  out.push_back(0);
  std::uint32_t bits = 0;
  int bitCount = 0;
  auto emit = [&](int code, int size) {
    bits |= static_cast<std::uint32_t>(code) << bitCount;
    bitCount += size;
    while (bitCount >= 8) {
      if (out[block] == 255) {
        block = out.size();
        out.push_back(0);
      }
      out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
      ++out[block];
      bits >>= 8;
      bitCount -= 8;
    }
  };
  int codeSize = minCodeSize + 1;
  int next = end + 1;
  bool filled = false;
  auto reset = [&] {
    std::fill_n(table.begin(), static_cast<std::size_t>(next) << minCodeSize, 0);
    next = end + 1;
    codeSize = minCodeSize + 1;
  };
  emit(clear, codeSize);
  if (count > 0) {
    int prefix = pixels[0];
    for (std::size_t i = 1; i < count; ++i) {
      const int pixel = pixels[i];
      std::uint16_t& slot = table[static_cast<std::size_t>(prefix) << minCodeSize | pixel];
      if (slot != 0) {
        prefix = slot;
        continue;
      }
      emit(prefix, codeSize);
      prefix = pixel;
      if (next < kMaxCodes) {
        slot = static_cast<std::uint16_t>(next++);
        if (next > (1 << codeSize) && codeSize < 12) ++codeSize;
        if (next == kMaxCodes) {
          filled = true;
          if (clearWhenFull) {
            emit(clear, codeSize);
            reset();
          }
        }
      }
    }
    emit(prefix, codeSize);
  }
  emit(end, codeSize);
  if (bitCount > 0) emit(0, 8 - bitCount);
  if (out[block] != 0) out.push_back(0);  // else the empty sub-block is the terminator
  reset();
  return filled;
}

}  // namespace

void GifCapture::Area::Add(int ax0, int ay0, int ax1, int ay1) {
  if (Empty()) {
    *this = Area{ax0, ay0, ax1, ay1};
    return;
  }
  x0 = std::min(x0, ax0);
  y0 = std::min(y0, ay0);
  x1 = std::max(x1, ax1);
  y1 = std::max(y1, ay1);
}

GifCapture::GifCapture(double fromSeconds)
    : from_(fromSeconds), shown_(kPicturePixels, 0), next_(kPicturePixels, 0) {}

bool GifCapture::Open(AtomicFile& file, std::string& error) {
  file_ = &file;
  out_.clear();
  const std::uint8_t header[] = {'G', 'I', 'F', '8', '9', 'a'};
  Put(header, sizeof header);
  PutWord(out_, kScreenWidth);
  PutWord(out_, kScreenHeight);
  // A global table of 16 colours, 4 bits of colour resolution, background 0.
  const std::uint8_t screen[] = {0xB3, 0, 0};
  Put(screen, sizeof screen);
  for (const std::uint32_t colour : kPalette) {
    const std::uint8_t rgb[] = {static_cast<std::uint8_t>(colour >> 16),
                                static_cast<std::uint8_t>(colour >> 8),
                                static_cast<std::uint8_t>(colour)};
    Put(rgb, sizeof rgb);
  }
  // Played over and over, as browsers play a picture on a page.
  const std::uint8_t loop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                               'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
  Put(loop, sizeof loop);
  Flush();
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  return true;
}

void GifCapture::Put(const void* data, std::size_t size) {
  // Byte by byte: GCC 12 at -O3 takes a copy of a few constant bytes into the vector for one
  // that overflows it (-Warray-bounds, -Wstringop-overflow), a false alarm.
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) out_.push_back(bytes[i]);
}

void GifCapture::Flush() {
  if (out_.empty()) return;
  if (error_.empty()) {
    if (file_ == nullptr) {
      error_ = "cannot write the GIF: not opened";
    } else if (file_->Write(out_.data(), out_.size(), error_)) {
      written_ += out_.size();
    }
  }
  out_.clear();
}

void GifCapture::Take(const Screen& screen, std::span<const PictureRect> changed) {
  for (const PictureRect& rect : changed) {
    if (rect.width <= 0 || rect.height <= 0) continue;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      std::memcpy(&next_[static_cast<std::size_t>(y) * kScreenWidth + rect.x],
                  screen.Row(y) + rect.x, static_cast<std::size_t>(rect.width));
    }
    queuedArea_.Add(rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1);
  }
}

void GifCapture::OnFrame(const Screen& screen, std::span<const PictureRect> changed,
                         double seconds) {
  if (file_ == nullptr || !error_.empty()) return;
  const long long start = Hundredths(std::max(seconds, from_));
  if (!haveQueued_) {
    // The first frame is the whole picture: nothing shows beneath it.
    std::memcpy(next_.data(), screen.Data(), kPicturePixels);
    queuedArea_ = Area{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    queuedStart_ = start;
    haveQueued_ = true;
    return;
  }
  bool any = false;
  for (const PictureRect& rect : changed) any = any || (rect.width > 0 && rect.height > 0);
  if (!any) return;  // the same picture
  if (start - queuedStart_ >= kShortestDelay) {
    WriteQueued(start - queuedStart_);
    queuedStart_ = start;
  }
  // Else too soon after the last frame: that frame takes this change too.
  Take(screen, changed);
}

void GifCapture::WriteQueued(long long delayHundredths) {
  const long long first = std::min(delayHundredths, kLongestDelay);
  EncodeFrame(queuedArea_, first, firstQueued_);
  firstQueued_ = false;
  queuedArea_ = Area{};
  // A delay longer than the field holds goes on in frames that change nothing.
  for (long long rest = delayHundredths - first; rest > 0; rest -= kLongestDelay) {
    EncodeStill(std::min(rest, kLongestDelay));
  }
  if (out_.size() >= kFlushBytes) Flush();
}

void GifCapture::EncodeStill(long long delayHundredths) {
  const std::uint8_t control[] = {0x21,
                                  0xF9,
                                  4,
                                  1 << 2,
                                  static_cast<std::uint8_t>(delayHundredths),
                                  static_cast<std::uint8_t>(delayHundredths >> 8),
                                  0,
                                  0};
  Put(control, sizeof control);
  const std::uint8_t descriptor[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0};
  Put(descriptor, sizeof descriptor);
  EncodeLzw(&shown_[0], 1, CodeSizeFor(shown_[0]), true, table_, out_);
}

void GifCapture::EncodeFrame(const Area& area, long long delayHundredths, bool whole) {
  // The smallest rectangle around the pixels that differ from the picture shown.
  Area tight;
  if (whole) {
    tight = area;
  } else {
    for (int y = area.y0; y <= area.y1; ++y) {
      const std::uint8_t* now = &next_[static_cast<std::size_t>(y) * kScreenWidth];
      const std::uint8_t* was = &shown_[static_cast<std::size_t>(y) * kScreenWidth];
      int left = area.x0;
      int right = area.x1;
      while (left <= right && now[left] == was[left]) ++left;
      while (right >= left && now[right] == was[right]) --right;
      if (left <= right) tight.Add(left, y, right, y);
    }
  }
  if (tight.Empty()) {  // changes that were undone before they were shown
    EncodeStill(delayHundredths);
    return;
  }
  const int width = tight.x1 - tight.x0 + 1;
  const int height = tight.y1 - tight.y0 + 1;
  const std::size_t count = static_cast<std::size_t>(width) * height;

  // The pixels as they are, and which colours the changed ones need.
  pixels_.resize(count);
  unchanged_.resize(count);
  std::array<bool, 256> needed{};
  int highest = 0;
  int highestNeeded = -1;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(tight.y0 + y) * kScreenWidth + tight.x0;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t now = next_[row + x];
      pixels_[static_cast<std::size_t>(y) * width + x] = now;
      highest = std::max<int>(highest, now);
      const bool changed = whole || now != shown_[row + x];
      unchanged_[static_cast<std::size_t>(y) * width + x] = !changed;
      if (changed) {
        needed[now] = true;
        highestNeeded = std::max<int>(highestNeeded, now);
      }
    }
  }
  // A colour no changed pixel needs may stand for "unchanged": where it is in the picture, it
  // was so before.
  int transparent = kNoTransparency;
  if (!whole) {
    for (int colour = 0; colour < static_cast<int>(kPalette.size()); ++colour) {
      if (!needed[colour]) {
        transparent = colour;
        break;
      }
    }
  }

  best_.clear();
  int bestTransparent = kNoTransparency;
  auto tryPixels = [&](const std::vector<std::uint8_t>& pixels, int highestPixel, int index) {
    for (const bool clearWhenFull : {true, false}) {
      candidate_.clear();
      const bool filled = EncodeLzw(pixels.data(), count, CodeSizeFor(highestPixel), clearWhenFull,
                                    table_, candidate_);
      if (best_.empty() || candidate_.size() < best_.size()) {
        best_.swap(candidate_);
        bestTransparent = index;
      }
      if (!filled) break;  // the table never filled: keeping it changes nothing
    }
  };
  tryPixels(pixels_, highest, kNoTransparency);
  if (transparent != kNoTransparency) {
    const auto t = static_cast<std::uint8_t>(transparent);
    const int highestWith = std::max(highestNeeded, transparent);
    auto unchanged = [&](std::size_t i) { return unchanged_[i] != 0; };
    // Every unchanged pixel transparent.
    std::vector<std::uint8_t> all(pixels_);
    for (std::size_t i = 0; i < count; ++i) {
      if (unchanged(i)) all[i] = t;
    }
    tryPixels(all, highestWith, transparent);
    // Only runs of unchanged pixels of more than one colour transparent: a run of one colour
    // compresses as well as it is, and may join pixels of its colour beside it.
    std::vector<std::uint8_t> mixed(pixels_);
    int highestMixed = highestWith;
    for (std::size_t i = 0; i < count;) {
      if (!unchanged(i)) {
        ++i;
        continue;
      }
      std::size_t j = i;
      bool oneColour = true;
      while (j < count && unchanged(j)) {
        oneColour = oneColour && pixels_[j] == pixels_[i];
        ++j;
      }
      if (oneColour) {
        highestMixed = std::max<int>(highestMixed, pixels_[i]);
      } else {
        std::fill(mixed.begin() + static_cast<std::ptrdiff_t>(i),
                  mixed.begin() + static_cast<std::ptrdiff_t>(j), t);
      }
      i = j;
    }
    tryPixels(mixed, highestMixed, transparent);
  }

  const bool hasTransparency = bestTransparent != kNoTransparency;
  const std::uint8_t control[] = {0x21,
                                  0xF9,
                                  4,
                                  static_cast<std::uint8_t>(1 << 2 | (hasTransparency ? 1 : 0)),
                                  static_cast<std::uint8_t>(delayHundredths),
                                  static_cast<std::uint8_t>(delayHundredths >> 8),
                                  static_cast<std::uint8_t>(hasTransparency ? bestTransparent : 0),
                                  0};
  Put(control, sizeof control);
  out_.push_back(0x2C);
  PutWord(out_, tight.x0);
  PutWord(out_, tight.y0);
  PutWord(out_, width);
  PutWord(out_, height);
  out_.push_back(0);  // no table of its own, not interlaced
  Put(best_.data(), best_.size());

  for (int y = tight.y0; y <= tight.y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth + tight.x0;
    std::memcpy(&shown_[row], &next_[row], static_cast<std::size_t>(width));
  }
}

bool GifCapture::Finish(double seconds, std::string& error) {
  if (file_ == nullptr) {
    error = "cannot write the GIF: not opened";
    return false;
  }
  if (haveQueued_ && error_.empty()) {
    WriteQueued(std::max(kShortestDelay, Hundredths(std::max(seconds, from_)) - queuedStart_));
    haveQueued_ = false;
  }
  out_.push_back(0x3B);
  Flush();
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  return file_->Commit(error);
}

}  // namespace drels
