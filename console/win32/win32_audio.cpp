/*
 * Plays one tune at a time through waveOut, handing the device the whole sample buffer in a single
 * write. Open only asks whether the format is taken and makes the event; the device itself is
 * opened by Start and closed by Stop. Start calls Stop first, so a new tune cuts off the one
 * before it. The buffer and its header are members because the device reads them until it is done.
 */
#include "console/win32/win32_audio.h"

#include <utility>

#include "console/kit/square_wave.h"

namespace drels {
namespace {

WAVEFORMATEX Format() {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kSampleRate;
  format.wBitsPerSample = 16;
  // One mono sample of 16 bits is 2 bytes; PCM needs this to equal channels * bits / 8.
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kSampleRate * 2;
  return format;
}

std::string WaveOutMessage(MMRESULT result) {
  wchar_t text[MAXERRORLENGTH] = {};
  if (waveOutGetErrorTextW(result, text, MAXERRORLENGTH) != MMSYSERR_NOERROR) {
    return "waveOut error " + std::to_string(result);
  }
  std::string message;
  for (const wchar_t* c = text; *c != 0; ++c) message += *c < 0x80 ? static_cast<char>(*c) : '?';
  while (!message.empty() && (message.back() == '.' || message.back() == ' ')) message.pop_back();
  return message;
}

}  // namespace

std::unique_ptr<WaveOut> WaveOut::Open(std::string& error) {
  if (waveOutGetNumDevs() == 0) {
    error = "no audio output device";
    return nullptr;
  }
  WAVEFORMATEX format = Format();
  // Asks whether the device takes the format, without opening it.
  const MMRESULT result = waveOutOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY);
  if (result != MMSYSERR_NOERROR) {
    error = WaveOutMessage(result);
    return nullptr;
  }
  // Auto-reset and unset at first: a wait that it ends also clears it.
  HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (done == nullptr) {
    error = "cannot make an event";
    return nullptr;
  }
  return std::unique_ptr<WaveOut>(new WaveOut(done));
}

WaveOut::~WaveOut() {
  Stop();
  CloseHandle(done_);
}

std::optional<SteadyTime> WaveOut::Start(std::vector<std::int16_t> samples, SteadyTime now) {
  Stop();
  // An empty tune still silences the last one, and is over at once.
  if (samples.empty()) return now;
  // At 48 kHz, 24000 samples last half a second.
  const Span length = std::chrono::duration_cast<Span>(
      std::chrono::duration<double>(static_cast<double>(samples.size()) / kSampleRate));
  WAVEFORMATEX format = Format();
  if (waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done_), 0,
                  CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    device_ = nullptr;
    return std::nullopt;
  }
  samples_ = std::move(samples);
  header_ = WAVEHDR{};
  header_.lpData = reinterpret_cast<LPSTR>(samples_.data());
  header_.dwBufferLength = static_cast<DWORD>(samples_.size() * sizeof(std::int16_t));
  if (waveOutPrepareHeader(device_, &header_, sizeof header_) != MMSYSERR_NOERROR) {
    waveOutClose(device_);
    device_ = nullptr;
    return std::nullopt;
  }
  if (waveOutWrite(device_, &header_, sizeof header_) != MMSYSERR_NOERROR) {
    // The header is prepared by now, so it must be unprepared before the device closes.
    Stop();
    return std::nullopt;
  }
  return now + length;
}

bool WaveOut::Done() const {
  return device_ == nullptr || (header_.dwFlags & WHDR_DONE) != 0;
}

void WaveOut::Stop() {
  if (device_ == nullptr) return;
  waveOutReset(device_);  // marks the buffer done
  // Unpreparing or closing fails while the buffer is still queued, so the reset comes first.
  if ((header_.dwFlags & WHDR_PREPARED) != 0) {
    waveOutUnprepareHeader(device_, &header_, sizeof header_);
  }
  waveOutClose(device_);
  device_ = nullptr;
  header_ = WAVEHDR{};
  samples_.clear();
}

}  // namespace drels
