#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/kit/sound_device.h"

namespace drels {

// The sound device through waveOut, fed a whole tune at once: 48 kHz mono, 16 bit. The device is
// open only while a tune sounds, so between tunes no audio thread runs.
class WaveOut final : public SoundDevice {
 public:
  // Tries the device once. Without one: nullptr, the reason in `error`.
  static std::unique_ptr<WaveOut> Open(std::string& error);
  ~WaveOut() override;
  WaveOut(const WaveOut&) = delete;
  WaveOut& operator=(const WaveOut&) = delete;

  // Opens the device and starts the samples; nullopt when it would not open or take them.
  std::optional<SteadyTime> Start(std::vector<std::int16_t> samples, SteadyTime now) override;
  // Whether the device has played all that it was given (true when nothing sounds).
  bool Done() const override;
  // The device sets Signal() when done, which ends the host's sleep.
  SteadyTime DoneBy(SteadyTime /*now*/) const override { return SteadyTime::max(); }
  void Finish(SteadyTime /*now*/) override { Stop(); }
  void Clear() override { Stop(); }
  void Tick(SteadyTime /*now*/) override {}
  SteadyTime TickDue() const override { return SteadyTime::max(); }

  // Set by the device when it has played what it was given: a handle to wait on.
  HANDLE Signal() const { return done_; }
  // Stops what still sounds and closes the device.
  void Stop();

 private:
  WaveOut(HANDLE done) : done_(done) {}

  HANDLE done_;                // an event the device sets at each buffer's end
  HWAVEOUT device_ = nullptr;  // nullptr while closed
  WAVEHDR header_{};
  std::vector<std::int16_t> samples_;  // what the device plays from, while it is open
};

}  // namespace drels
