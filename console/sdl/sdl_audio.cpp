#include "console/sdl/sdl_audio.h"

#include "console/sdl/square_wave.h"

namespace drels {

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;  // about 21 ms
  // No changes allowed: SDL converts to whatever the device plays.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::unique_ptr<SdlAudio>(new SdlAudio(device));
}

SdlAudio::~SdlAudio() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Queue(std::span<const std::int16_t> samples) {
  if (samples.empty()) return true;
  if (SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size_bytes())) != 0) {
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool SdlAudio::Drained() const {
  return SDL_GetQueuedAudioSize(device_) == 0;
}

void SdlAudio::Clear() {
  SDL_ClearQueuedAudio(device_);
  // Paused between tunes, SDL's audio thread sleeps instead of feeding the device silence.
  SDL_PauseAudioDevice(device_, 1);
}

}  // namespace drels
