#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console/headless/atomic_file.h"
#include "console/headless/headless_host.h"

namespace drels {
namespace {

// 22 050 samples a second keeps a whole day's timeline within a WAV file's 4 GiB.
constexpr int kSampleRate = 22050;
constexpr double kAmplitude = 0.3 * 32767;  // a moderate volume
constexpr double kFadeSeconds = 0.002;      // at each edge of a tone, so it does not click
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

}  // namespace

// The whole run's timeline: square waves where tunes sounded, silence everywhere else. The
// file is rendered chunk by chunk, so a long run needs no more memory than a short one.
bool HeadlessHost::WriteWav(const std::string& path, std::string& error) const {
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
  AtomicFile file;
  if (!file.Open(path, error)) return false;
  const std::string header = WavHeader(static_cast<std::uint32_t>(dataBytes));
  if (!file.Write(header.data(), header.size(), error)) return false;

  const double fadeSamples = kFadeSeconds * kSampleRate;
  std::vector<double> mix;
  std::string bytes;
  std::size_t firstSpan = 0;
  for (std::int64_t chunk = 0; chunk < samples; chunk += kChunkSamples) {
    const std::int64_t chunkEnd = std::min(chunk + kChunkSamples, samples);
    mix.assign(static_cast<std::size_t>(chunkEnd - chunk), 0.0);
    while (firstSpan < audio_.size() &&
           SampleAt(audio_[firstSpan].startSeconds + audio_[firstSpan].seconds) <= chunk) {
      ++firstSpan;
    }
    for (std::size_t s = firstSpan; s < audio_.size(); ++s) {
      const ToneSpan& span = audio_[s];
      const std::int64_t begin = SampleAt(span.startSeconds);
      const std::int64_t end = SampleAt(span.startSeconds + span.seconds);
      if (begin >= chunkEnd) break;
      for (std::int64_t i = std::max(begin, chunk); i < std::min(end, chunkEnd); ++i) {
        const double t = static_cast<double>(i - begin) / kSampleRate;
        const double phase = t * span.frequencyHz - std::floor(t * span.frequencyHz);
        const double fade = std::min({1.0, static_cast<double>(i - begin) / fadeSamples,
                                      static_cast<double>(end - 1 - i) / fadeSamples});
        mix[static_cast<std::size_t>(i - chunk)] += (phase < 0.5 ? 1.0 : -1.0) * fade;
      }
    }
    bytes.clear();
    for (double value : mix) {
      const auto sample =
          static_cast<std::int16_t>(std::lround(std::clamp(value * kAmplitude, -32767.0, 32767.0)));
      PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    if (!file.Write(bytes.data(), bytes.size(), error)) return false;
  }
  return file.Commit(error);
}

}  // namespace drels
