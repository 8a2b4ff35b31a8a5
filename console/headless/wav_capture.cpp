#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console/headless/atomic_file.h"
#include "console/headless/headless_host.h"
#include "console/kit/square_wave.h"

namespace drels {
namespace {

constexpr std::int64_t kChunkSamples = 1 << 16;

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string WavHeader(std::uint32_t dataBytes) {
  std::string h = "RIFF";
  PutLittleEndian(h, 36 + dataBytes, 4);
  h += "WAVEfmt ";
  PutLittleEndian(h, 16, 4);               // format chunk size
  PutLittleEndian(h, 1, 2);                // PCM
  PutLittleEndian(h, 1, 2);                // mono
  PutLittleEndian(h, kSampleRate, 4);      // samples per second
  PutLittleEndian(h, kSampleRate * 2, 4);  // bytes per second
  PutLittleEndian(h, 2, 2);                // bytes per sample frame
  PutLittleEndian(h, 16, 2);               // bits per sample
  h += "data";
  PutLittleEndian(h, dataBytes, 4);
  return h;
}

std::int64_t SampleAt(double seconds) {
  return std::llround(seconds * kSampleRate);
}

// Writes samples to the file as they fall due, silence where none were given.
class SampleWriter {
 public:
  SampleWriter(AtomicFile& file, std::int64_t total) : file_(file), total_(total) {}

  // `samples` from sample `at` on; where they meet samples not yet written, the two add up.
  bool Add(std::int64_t at, const std::vector<std::int16_t>& samples, std::string& error) {
    if (!WriteUpTo(at, error)) return false;
    const auto offset = static_cast<std::size_t>(at - written_);
    if (pending_.size() < offset + samples.size()) pending_.resize(offset + samples.size(), 0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const int sum = pending_[offset + i] + samples[i];
      pending_[offset + i] = static_cast<std::int16_t>(std::clamp(sum, -32767, 32767));
    }
    return true;
  }

  // Everything up to the end of the run.
  bool Finish(std::string& error) { return WriteUpTo(total_, error); }

 private:
  // Writes the samples before `at` (at most the run's end): those pending, then silence.
  bool WriteUpTo(std::int64_t at, std::string& error) {
    at = std::min(at, total_);
    while (written_ < at) {
      const std::int64_t count = std::min(at - written_, kChunkSamples);
      bytes_.clear();
      for (std::int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const std::int16_t sample = index < pending_.size() ? pending_[index] : 0;
        PutLittleEndian(bytes_, static_cast<std::uint16_t>(sample), 2);
      }
      if (!file_.Write(bytes_.data(), bytes_.size(), error)) return false;
      pending_.erase(pending_.begin(),
                     pending_.begin() + std::min(pending_.size(), static_cast<std::size_t>(count)));
      written_ += count;
    }
    return true;
  }

  AtomicFile& file_;
  std::int64_t total_;
  std::int64_t written_ = 0;
  std::vector<std::int16_t> pending_;  // from sample written_ on
  std::string bytes_;
};

}  // namespace

// The whole run's timeline: every tune as the desktop sounds it, sample for sample, and
// silence everywhere else. Each tune is rendered when its turn comes, so a long run needs no
// more memory than its longest tune.
bool HeadlessHost::WriteWav(AtomicFile& file, std::string& error) const {
  const std::string& path = file.Path();
  if (!options_.keepAudio) {
    error = "cannot write " + path + ": the run kept no audio";
    return false;
  }
  const std::int64_t samples = SampleAt(elapsed_);
  const std::int64_t dataBytes = samples * 2;
  if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 36) {
    error = "cannot write " + path + ": the run is too long for a WAV file";
    return false;
  }
  const std::string header = WavHeader(static_cast<std::uint32_t>(dataBytes));
  if (!file.Write(header.data(), header.size(), error)) return false;
  SampleWriter writer(file, samples);
  for (const TuneAt& played : audio_) {
    if (!writer.Add(SampleAt(played.startSeconds), TuneSamples(played.tune), error)) return false;
  }
  return writer.Finish(error) && file.Commit(error);
}

}  // namespace drels
