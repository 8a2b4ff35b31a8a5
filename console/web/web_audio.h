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
  // When the sample at `end` on the audio's own clock will have left the speakers, in
  // milliseconds on the steady clock (WebSteadyMs), as far as the audio can tell now: after
  // what it still has to render and the output's latency. A negative number without audio.
  double HeardAt(double end) const;
  // Silences what is still scheduled.
  void Stop();

 private:
  std::string programName_;
};

}  // namespace drels
