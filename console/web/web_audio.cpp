#include "console/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The page's side, in JavaScript.
// clang-format off
EM_JS(void, drels_audio_resume, (const char* program), {
  let audio = Module.drelsAudio;
  if (!audio) {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    audio = Module.drelsAudio = {context: null, end: 0, voices: []};
    try {
      if (!Context) throw new Error("this browser has no WebAudio");
      // Larger buffers: fewer wake-ups of the audio thread, for tunes that need no low latency.
      audio.context = new Context({latencyHint: "playback"});
    } catch (e) {
      err(UTF8ToString(program) + ": no sound (" + e.message + "); running silent");
      return;
    }
  }
  if (audio.context && audio.context.state === "suspended" && !audio.idle) {
    audio.context.resume().catch(() => {});
  }
});

// Each tone is three doubles: frequency in Hz, sounding seconds, total seconds. Between tunes
// the context is suspended after a quarter of a second of silence, so that an idle page renders no audio;
// once the page had its key, it may resume at any time.
EM_JS(void, drels_audio_play, (const double* tones, int count, double level, double fade), {
  const audio = Module.drelsAudio;
  if (!audio || !audio.context) return;
  const context = audio.context;
  if (context.state === "suspended" && audio.idle) context.resume().catch(() => {});
  else if (context.state !== "running") return;
  audio.idle = false;
  clearTimeout(audio.idleTimer);
  let start = Math.max(context.currentTime, audio.end);
  audio.voices = audio.voices.filter((voice) => voice.end > context.currentTime);
  let voices = 0;
  for (let i = 0; i < count; ++i) {
    const frequency = HEAPF64[(tones >> 3) + 3 * i];
    const sound = HEAPF64[(tones >> 3) + 3 * i + 1];
    const total = HEAPF64[(tones >> 3) + 3 * i + 2];
    if (frequency > 0 && sound > 0) {
      const edge = Math.min(fade, sound / 2);
      const oscillator = context.createOscillator();
      const gain = context.createGain();
      oscillator.type = "square";
      oscillator.frequency.value = frequency;
      gain.gain.setValueAtTime(0, start);
      gain.gain.linearRampToValueAtTime(level, start + edge);
      gain.gain.setValueAtTime(level, start + sound - edge);
      gain.gain.linearRampToValueAtTime(0, start + sound);
      oscillator.connect(gain).connect(context.destination);
      oscillator.start(start);
      oscillator.stop(start + sound);
      audio.voices.push({oscillator: oscillator, end: start + sound});
      ++voices;
    }
    start += total;
  }
  audio.end = start;
  const silentMs = (start - context.currentTime + 0.25) * 1000;
  audio.idleTimer = setTimeout(() => {
    audio.idle = true;
    audio.end = 0;
    context.suspend().catch(() => {});
  }, silentMs);
  if (globalThis.drelsTrace) globalThis.drelsTrace("SOUND " + voices);
});

EM_JS(void, drels_audio_stop, (), {
  const audio = Module.drelsAudio;
  if (!audio || !audio.context) return;
  for (const voice of audio.voices) {
    try { voice.oscillator.stop(); } catch (e) {}
  }
  audio.voices = [];
  audio.end = 0;
});
// clang-format on

namespace drels {
namespace {

// The desktop's sound: about a fifth of full scale, each edge faded over 2 ms so it does not
// click.
constexpr double kLevel = 0.18;
constexpr double kFadeSeconds = 0.002;

// A length or frequency the music could not have meant (negative, not a number) counts as 0.
double Sane(double value) {
  return std::isfinite(value) && value > 0 ? value : 0;
}

}  // namespace

WebAudio::WebAudio(std::string programName) : programName_(std::move(programName)) {}

WebAudio::~WebAudio() {
  Stop();
}

void WebAudio::Resume() {
  drels_audio_resume(programName_.c_str());
}

void WebAudio::Play(std::span<const Tone> tones) {
  std::vector<double> flat;
  flat.reserve(tones.size() * 3);
  for (const Tone& tone : tones) {
    const double total = Sane(tone.totalSeconds);
    flat.push_back(Sane(tone.frequencyHz));
    flat.push_back(std::min(Sane(tone.soundSeconds), total));
    flat.push_back(total);
  }
  drels_audio_play(flat.data(), static_cast<int>(tones.size()), kLevel, kFadeSeconds);
}

void WebAudio::Stop() {
  drels_audio_stop();
}

}  // namespace drels
