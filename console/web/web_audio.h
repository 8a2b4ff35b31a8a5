#pragma once

#include <span>
#include <string>

#include "console/tone.h"

namespace drels {

// Square waves through WebAudio. Browsers start audio only after a gesture, so the audio starts
// at the first key; before it, and in a browser without WebAudio, tunes are silent (the host
// keeps their timing all the same).
class WebAudio {
 public:
  explicit WebAudio(std::string programName);
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;
  ~WebAudio();

  // Called at every key: starts or resumes the audio once the browser allows it.
  void Resume();
  // Schedules the tones one after the other from now; does not wait for them.
  void Play(std::span<const Tone> tones);
  // Silences what is still scheduled.
  void Stop();

 private:
  std::string programName_;
};

}  // namespace drels
