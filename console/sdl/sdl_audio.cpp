#include "console/sdl/sdl_audio.h"

#include "console/kit/square_wave.h"

namespace drels {
namespace {

// What a device may still hold when SDL's queue is empty: its own buffers, a few of 1024 samples.
constexpr auto kDeviceTail = std::chrono::milliseconds(100);

}  // namespace

SDL_AudioDeviceID SdlAudio::OpenDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;  // about 21 ms
  // No changes allowed: SDL converts to whatever the device plays.
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
}

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  const SDL_AudioDeviceID device = OpenDevice();
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_CloseAudioDevice(device);
  return std::unique_ptr<SdlAudio>(new SdlAudio());
}

SdlAudio::~SdlAudio() {
  Clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Queue(std::span<const std::int16_t> samples) {
  if (samples.empty()) return true;
  closeDue_ = Clock::time_point::max();
  if (device_ == 0) device_ = OpenDevice();
  if (device_ == 0) return false;
  if (SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size_bytes())) != 0) {
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool SdlAudio::Drained() const {
  return device_ == 0 || SDL_GetQueuedAudioSize(device_) == 0;
}

SdlAudio::Clock::duration SdlAudio::Queued() const {
  if (device_ == 0) return Clock::duration::zero();
  const auto samples = SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t);
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(samples) / kSampleRate));
}

void SdlAudio::Finish(Clock::time_point now) {
  if (device_ == 0) return;
  SDL_ClearQueuedAudio(device_);
  SDL_PauseAudioDevice(device_, 1);
  closeDue_ = now + kDeviceTail;
}

void SdlAudio::CloseIfDue(Clock::time_point now) {
  if (now >= closeDue_) Clear();
}

void SdlAudio::Clear() {
  closeDue_ = Clock::time_point::max();
  if (device_ == 0) return;
  SDL_ClearQueuedAudio(device_);
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace drels
