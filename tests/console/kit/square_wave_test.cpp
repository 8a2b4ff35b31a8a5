/*
 * Renders tones to 16-bit samples and checks them from the outside: how many there are, where they
 * are silent, how loud they get and which pitches they hold. Most cases hand tones straight to
 * RenderSquareWaves; the last one goes through a Tune and TuneSamples, so that both report the
 * same length. The expected positions come from seconds times kSampleRate, rounded to the nearest
 * sample.
 */
#include "console/kit/square_wave.h"
#include "console/tune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "tests/support/outside_harmonics.h"

namespace drels {
namespace {

// The sign last heard is kept across zero samples, so a silent sample between two halves of a wave
// neither hides a change nor adds one: 5, 0, -5 counts one. A period holds two changes, which is
// why the caller halves the count.
int SignChanges(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t last) {
  int changes = 0;
  int sign = 0;
  for (std::size_t i = first; i < last; ++i) {
    const int s = samples[i] > 0 ? 1 : (samples[i] < 0 ? -1 : 0);
    if (s != 0 && sign != 0 && s != sign) ++changes;
    if (s != 0) sign = s;
  }
  return changes;
}

TEST(SquareWave, LastsAsLongAsItsTonesAndSoundsTheirFrequency) {
  struct Case {
    double hz;
    double soundSeconds;
    double totalSeconds;
  };
  // The sound takes 7/8 of each total, as 0.4375 of 0.5 s; the rest must be silence.
  const Case cases[] = {
      {440, 0.4375, 0.5}, {261.63, 0.0546875, 0.0625}, {1760, 1.75, 2.0}, {55, 0.875, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    const Tone tone{c.hz, c.soundSeconds, c.totalSeconds};
    const std::vector<std::int16_t> samples = RenderSquareWaves({&tone, 1}, kSampleRate);
    ASSERT_EQ(samples.size(), std::llround(c.totalSeconds * kSampleRate));
    const auto sounding = static_cast<std::size_t>(std::llround(c.soundSeconds * kSampleRate));
    const double measured = SignChanges(samples, 0, sounding) / 2.0 / c.soundSeconds;
    // The shortest tone allows the most: 2.5 / 0.0546875 s is about 46 Hz.
    EXPECT_NEAR(measured, c.hz, 2.5 / c.soundSeconds);  // within a period over the length
    for (std::size_t i = sounding; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << i;
  }
}

TEST(SquareWave, FadesInAndOutWithoutClicks) {
  const Tone tone{440, 0.1, 0.125};
  const std::vector<std::int16_t> samples = RenderSquareWaves({&tone, 1}, kSampleRate);
  // 0.1 s at 48 000 samples a second.
  const std::size_t sounding = 4800;
  const int fade = static_cast<int>(kFadeSeconds * kSampleRate);
  EXPECT_EQ(samples[0], 0);
  // One step of a ramp that takes `fade` samples to reach kAmplitude, and 1 for rounding.
  EXPECT_LE(std::abs(samples[sounding - 1]), kAmplitude / fade + 1);
  // Within the first and last millisecond of a fade the level stays low.
  for (int i = 0; i < fade / 2; ++i) {
    ASSERT_LE(std::abs(samples[i]), kAmplitude / 2 + 1) << i;
    ASSERT_LE(std::abs(samples[sounding - 1 - i]), kAmplitude / 2 + 1) << i;
  }
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_EQ(peak, kAmplitude);
}

TEST(SquareWave, RestsAreSilentAndNotesStartOnTime) {
  // Notes of 1/64 (1/32 s) between rests, long enough for a small error per note to add up.
  std::vector<Tone> tones;
  // A note takes 1500 samples, but its sound 1312.5: rounding the sound and the gap separately
  // could shift each later note a little more.
  for (int i = 0; i < 300; ++i) {
    tones.push_back({i % 2 == 0 ? 880.0 : 0.0, 0.02734375, 0.03125});
  }
  const std::vector<std::int16_t> samples = RenderSquareWaves(tones, kSampleRate);
  ASSERT_EQ(samples.size(), std::llround(300 * 0.03125 * kSampleRate));
  for (int i = 0; i < 300; ++i) {
    const auto start = static_cast<std::size_t>(std::llround(i * 0.03125 * kSampleRate));
    const auto end = static_cast<std::size_t>(std::llround((i + 1) * 0.03125 * kSampleRate));
    int loud = 0;
    for (std::size_t s = start; s < end; ++s) loud += samples[s] != 0;
    if (i % 2 == 1) {
      ASSERT_EQ(loud, 0) << "rest " << i;
    } else {
      ASSERT_EQ(samples[start], 0) << "note " << i << " starts faded";
      ASSERT_NE(samples[start + 1], 0) << "note " << i << " starts at its own sample";
    }
  }
}

// A square wave made sample by sample folds its harmonics above 24 kHz back as tones of other
// pitches: a fifth to a tenth of the energy of the high notes (-12 dB for the screams).
TEST(SquareWave, HoldsNoToneBetweenTheNotesHarmonics) {
  const double notes[] = {195.998, 1108.731, 3729.310, 4186.009, 7902.133};
  for (double hz : notes) {
    SCOPED_TRACE(hz);
    const Tone tone{hz, 0.875, 1.0};
    const std::vector<std::int16_t> samples = RenderSquareWaves({&tone, 1}, kSampleRate);
    // -60 dB is a millionth of the energy, where -12 dB is about a sixteenth.
    EXPECT_LT(OutsideHarmonicsDb(samples, 12000, hz, kSampleRate), -60);
  }
}

TEST(SquareWave, ValuesNoMusicCouldMeanAreSilence) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The four totals of 0.5 s still count, as silence; the totals nan, -2 and 0 add nothing. That
  // gives 2 s, or 96 000 samples.
  const Tone tones[] = {{440, -1, 0.5}, {nan, 0.5, 0.5}, {440, 0.5, nan}, {-440, 0.5, 0.5},
                        {440, 0.5, -2}, {440, inf, 0},   {inf, 0.5, 0.5}};
  const Tune tune(tones);
  const std::vector<std::int16_t> samples = TuneSamples(tune);
  EXPECT_DOUBLE_EQ(tune.Seconds(), 2.0);
  ASSERT_EQ(samples.size(), 96000u);
  for (std::int16_t s : samples) ASSERT_EQ(s, 0);
  EXPECT_TRUE(RenderSquareWaves({}, kSampleRate).empty());
}

}  // namespace
}  // namespace drels
