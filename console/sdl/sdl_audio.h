#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace drels {

// The audio device, fed 48 kHz mono samples through SDL's queue. The device is open only while
// a tune sounds: SDL's audio thread feeds a paused device silence at the device's rate, waking
// some fifty times a second, so between tunes it is closed and the thread is gone.
class SdlAudio {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the audio subsystem on its own, so a machine without sound still gets its window,
  // and tries the device once. Without a device: nullptr, the reason in `error`.
  static std::unique_ptr<SdlAudio> Open(std::string& error);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device if it is closed and queues the samples; false when the device would not
  // open or take them (the reason is SDL's).
  bool Queue(std::span<const std::int16_t> samples);
  // True once every queued sample has gone to the device.
  bool Drained() const;
  // How long the samples still queued will sound.
  Clock::duration Queued() const;
  // The tune has gone to the device: it is paused, and closed once the device has sounded
  // what it still holds (CloseIfDue).
  void Finish(Clock::time_point now);
  // Closes a finished device once its last samples have sounded.
  void CloseIfDue(Clock::time_point now);
  // When CloseIfDue will close the device; Clock::time_point::max() when nothing is due.
  Clock::time_point CloseDue() const { return closeDue_; }
  // Silences what is still queued and closes the device at once.
  void Clear();

 private:
  SdlAudio() = default;
  // The device, 0 when it could not be opened (the reason in SDL_GetError).
  static SDL_AudioDeviceID OpenDevice();
  SDL_AudioDeviceID device_ = 0;  // 0 while closed
  Clock::time_point closeDue_ = Clock::time_point::max();
};

}  // namespace drels
