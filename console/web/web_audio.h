#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace drels {

// The tunes' own samples through WebAudio, so that the page sounds as the desktop does. Browsers
// start audio only after a gesture, so the audio starts at the first key; before it, and in a
// browser without WebAudio, tunes are silent (the host keeps their timing all the same).
class WebAudio {
 public:
  explicit WebAudio(std::string programName);
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;
  ~WebAudio();

  // Called at every key: starts or resumes the audio once the browser allows it.
  void Resume();
  // Schedules the samples (mono, signed 16 bit at kSampleRate) after what is still scheduled;
  // does not wait for them. Returns the time of their end on the audio's own clock, in seconds,
  // or a negative number when nothing was scheduled (no audio, or not yet allowed).
  double Play(std::span<const std::int16_t> samples);
  // The audio's own clock in seconds (it stands still while the audio is suspended), or a
  // negative number without audio.
  double Now() const;
  // Silences what is still scheduled.
  void Stop();

 private:
  std::string programName_;
};

}  // namespace drels
