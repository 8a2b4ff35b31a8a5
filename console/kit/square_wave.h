#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/tone.h"
#include "console/tune.h"

namespace drels {

inline constexpr int kSampleRate = 48000;
inline constexpr double kFadeSeconds = 0.002;
inline constexpr std::int16_t kAmplitude = 6000;  // about a fifth of full scale

// Renders tones one after the other as square waves, band-limited (the sum of their harmonics
// below half the sample rate, so no harmonic folds back as a tone of another pitch) with their
// peak at kAmplitude: mono, signed 16 bit. Each tone starts at the sample nearest its start
// time, so a long tune never drifts from its written length; its sounding part fades in and out
// over kFadeSeconds so its edges do not click; rests and the silent end of each note are zeros.
// The tones are sane, as a Tune holds them.
std::vector<std::int16_t> RenderSquareWaves(std::span<const Tone> tones, int sampleRate);

// The tune as the sound device plays it: RenderSquareWaves at kSampleRate. Rendered on each
// call, for the hosts that sound.
std::vector<std::int16_t> TuneSamples(const Tune& tune);

}  // namespace drels
