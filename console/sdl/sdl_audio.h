#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace drels {

// The audio device, fed 48 kHz mono samples through SDL's queue. It runs while a tune is
// queued and is paused once it is cleared, so between tunes it costs no processor time.
class SdlAudio {
 public:
  // Starts the audio subsystem on its own, so a machine without sound still gets its window.
  // Without a device: nullptr, the reason in `error`.
  static std::unique_ptr<SdlAudio> Open(std::string& error);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False when the device would not take them (the reason is SDL's).
  bool Queue(std::span<const std::int16_t> samples);
  // True once every queued sample has gone to the device.
  bool Drained() const;
  // Silences what is still queued and pauses the device.
  void Clear();

 private:
  explicit SdlAudio(SDL_AudioDeviceID device) : device_(device) {}
  SDL_AudioDeviceID device_;
};

}  // namespace drels
