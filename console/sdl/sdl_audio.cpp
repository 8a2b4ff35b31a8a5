/*
 * Plays 16-bit mono samples through SDL's queue, opening the device when a tune starts and closing
 * it again afterwards. Start queues and unpauses, Finish pauses and sets closeDue_, and a Tick at
 * or after that time closes through Clear. A device_ of 0 means closed, and closeDue_ at its
 * maximum means that no close is pending.
 */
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
  // Opened only to learn whether it can be; Start opens it again for a tune.
  SDL_CloseAudioDevice(device);
  return std::unique_ptr<SdlAudio>(new SdlAudio());
}

SdlAudio::~SdlAudio() {
  Clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<SteadyTime> SdlAudio::Start(std::vector<std::int16_t> samples, SteadyTime now) {
  if (samples.empty()) return now;
  // A tune started within 100 ms of Finish calls off the pending close and reuses the open device.
  closeDue_ = SteadyTime::max();
  if (device_ == 0) device_ = OpenDevice();
  if (device_ == 0) return std::nullopt;
  const auto bytes = static_cast<Uint32>(samples.size() * sizeof(std::int16_t));
  if (SDL_QueueAudio(device_, samples.data(), bytes) != 0) return std::nullopt;
  SDL_PauseAudioDevice(device_, 0);
  // Samples queued earlier and still waiting count too, so this is the end of the whole queue.
  return now + Queued();
}

bool SdlAudio::Done() const {
  return device_ == 0 || SDL_GetQueuedAudioSize(device_) == 0;
}

// At two bytes a sample, 96000 queued bytes are 48000 samples, or 1 second.
Span SdlAudio::Queued() const {
  if (device_ == 0) return Span::zero();
  const auto samples = SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t);
  return std::chrono::duration_cast<Span>(
      std::chrono::duration<double>(static_cast<double>(samples) / kSampleRate));
}

void SdlAudio::Finish(SteadyTime now) {
  if (device_ == 0) return;
  SDL_ClearQueuedAudio(device_);
  SDL_PauseAudioDevice(device_, 1);
  closeDue_ = now + kDeviceTail;
}

void SdlAudio::Tick(SteadyTime now) {
  if (now >= closeDue_) Clear();
}

void SdlAudio::Clear() {
  closeDue_ = SteadyTime::max();
  if (device_ == 0) return;
  SDL_ClearQueuedAudio(device_);
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace drels
