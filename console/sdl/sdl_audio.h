#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/kit/sound_device.h"

namespace drels {

// The audio device, fed 48 kHz mono samples through SDL's queue. The device is open only while
// a tune sounds: SDL's audio thread feeds a paused device silence at the device's rate, waking
// some fifty times a second, so between tunes it is closed and the thread is gone.
class SdlAudio final : public SoundDevice {
 public:
  // Starts the audio subsystem on its own, so a machine without sound still gets its window,
  // and tries the device once. Without a device: nullptr, the reason in `error`.
  static std::unique_ptr<SdlAudio> Open(std::string& error);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device if it is closed and queues the samples; nullopt when the device would not
  // open or take them (the reason is SDL's). They have sounded once SDL's queue is empty.
  std::optional<SteadyTime> Start(std::vector<std::int16_t> samples, SteadyTime now) override;
  bool Done() const override;
  SteadyTime DoneBy(SteadyTime now) const override { return now + Queued(); }
  // The tune has gone to the device: it is paused, and closed once the device has sounded
  // what it still holds (Tick).
  void Finish(SteadyTime now) override;
  // Silences what is still queued and closes the device at once.
  void Clear() override;
  // Closes a finished device once its last samples have sounded.
  void Tick(SteadyTime now) override;
  SteadyTime TickDue() const override { return closeDue_; }

 private:
  SdlAudio() = default;
  // The device, 0 when it could not be opened (the reason in SDL_GetError).
  static SDL_AudioDeviceID OpenDevice();
  // How long the samples still queued will sound.
  Span Queued() const;

  SDL_AudioDeviceID device_ = 0;  // 0 while closed
  SteadyTime closeDue_ = SteadyTime::max();
};

}  // namespace drels
