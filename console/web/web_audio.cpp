#include "console/web/web_audio.h"

#include <emscripten.h>

#include <utility>

#include "console/kit/square_wave.h"

// The page's side, in JavaScript.
// clang-format off
EM_JS(void, drels_audio_resume, (const char* program), {
  let audio = Module.drelsAudio;
  if (!audio) {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    audio = Module.drelsAudio = {context: null, end: 0, sources: []};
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
    audio.context.resume().then(() => { audio.started = true; }, () => {});
    // A browser may keep the sound from starting (a setting against sound, a headless
    // browser): the page then runs silent, with the same timing, and says so once, when the
    // sound has not started within 3 s of the first key that asked for it.
    if (!audio.watch) {
      audio.watch = setTimeout(() => {
        if (!audio.started && audio.context.state !== "running") {
          err(UTF8ToString(program) + ": no sound (the browser has not started it); running silent");
        }
      }, 3000);
    }
  }
});

// One buffer of the samples (16 bit to -1..1), played by one source after what is still
// scheduled; the context resamples it to its own rate where that differs. Between tunes the
// context is suspended once the last tune has been heard and a quarter of a second of silence
// followed, so that an idle page renders no audio; once the page had its key, it may resume at
// any time. Returns the end in context time, or -1.
EM_JS(double, drels_audio_play, (const short* samples, int count, int rate), {
  const audio = Module.drelsAudio;
  if (!audio || !audio.context || count <= 0) return -1;
  const context = audio.context;
  if (context.state === "suspended" && audio.idle) context.resume().catch(() => {});
  else if (context.state !== "running") return -1;
  audio.started = true;
  audio.idle = false;
  clearTimeout(audio.idleTimer);
  const buffer = context.createBuffer(1, count, rate);
  const channel = buffer.getChannelData(0);
  const first = samples >> 1;
  for (let i = 0; i < count; ++i) channel[i] = HEAP16[first + i] / 32768;
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(context.destination);
  const start = Math.max(context.currentTime, audio.end);
  const end = start + buffer.duration;
  source.start(start);
  audio.sources = audio.sources.filter((s) => s.end > context.currentTime);
  audio.sources.push({source: source, end: end});
  audio.end = end;
  const latency = (context.baseLatency || 0) + (context.outputLatency || 0);
  audio.idleTimer = setTimeout(() => {
    audio.idle = true;
    audio.end = 0;
    context.suspend().catch(() => {});
  }, (end - context.currentTime + latency + 0.25) * 1000);
  return end;
});

// When context time `end` is heard, in performance.now() milliseconds: from the output's own
// timestamp (the context time at the speakers, and when), where the browser gives one, else
// from the context's clock and latencies; never before the context has rendered it.
EM_JS(double, drels_audio_heard_at, (double end), {
  const audio = Module.drelsAudio;
  if (!audio || !audio.context) return -1;
  const context = audio.context;
  const now = performance.now();
  const rendered = now + (end - context.currentTime) * 1000;
  const stamp = context.state === "running" && context.getOutputTimestamp
                    ? context.getOutputTimestamp() : null;
  if (stamp && stamp.performanceTime > 0) {
    return Math.max(rendered, stamp.performanceTime + (end - stamp.contextTime) * 1000);
  }
  return rendered + ((context.baseLatency || 0) + (context.outputLatency || 0)) * 1000;
});

EM_JS(void, drels_audio_stop, (), {
  const audio = Module.drelsAudio;
  if (!audio || !audio.context) return;
  for (const s of audio.sources) {
    try { s.source.stop(); } catch (e) {}
  }
  audio.sources = [];
  audio.end = 0;
});
// clang-format on

namespace drels {

WebAudio::WebAudio(std::string programName) : programName_(std::move(programName)) {}

WebAudio::~WebAudio() {
  Stop();
}

void WebAudio::Resume() {
  drels_audio_resume(programName_.c_str());
}

double WebAudio::Play(std::span<const std::int16_t> samples) {
  return drels_audio_play(samples.data(), static_cast<int>(samples.size()), kSampleRate);
}

double WebAudio::HeardAt(double end) const {
  return drels_audio_heard_at(end);
}

void WebAudio::Stop() {
  drels_audio_stop();
}

}  // namespace drels
