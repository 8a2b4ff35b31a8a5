/*
 * Checks that TuneCache hands back the samples TuneSamples would render, and that it stays within
 * kMostSamples by dropping tunes. Whether a tune was rendered again is judged by the address of
 * its samples, not by their values, which would be equal either way.
 */
#include "console/kit/tune_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/kit/square_wave.h"
#include "console/music.h"

namespace drels {
namespace {

// A fresh state for each string keeps one tune's octave and length out of the next.
Tune TuneOf(const std::string& music) {
  MusicState state;
  return Tune(ParseMusic(music, state));
}

TEST(TuneCache, GivesEachTunesOwnSamplesAndRendersATuneOnce) {
  TuneCache cache;
  const Tune meal = TuneOf("l16o3cdefg");
  const Tune higher = TuneOf("l16o4cdefg");
  const std::vector<std::int16_t>& first = cache.SamplesOf(meal);
  EXPECT_EQ(first, TuneSamples(meal));
  EXPECT_EQ(&cache.SamplesOf(meal), &first) << "played again: the same samples, not rendered anew";
  EXPECT_EQ(cache.SamplesOf(higher), TuneSamples(higher)) << "another octave is another tune";
  EXPECT_EQ(cache.SamplesOf(meal), TuneSamples(meal));
  EXPECT_EQ(cache.HeldTunes(), 2u);
}

TEST(TuneCache, HoldsNoMoreThanItsBoundTheTunePlayedLongestAgoGoingFirst) {
  TuneCache cache;
  // Whole notes of 2 s at the start tempo: 96 000 samples each.
  std::vector<Tune> tunes;
  // Fourteen different tunes: note 9, for one, is "l1o3e".
  for (int note = 0; note < 14; ++note) {
    tunes.push_back(TuneOf("l1o" + std::to_string(2 + note / 7) + "cdefgab"[note % 7]));
  }
  const Tune kept = tunes[0];
  for (const Tune& tune : tunes) {
    cache.SamplesOf(tune);
    cache.SamplesOf(kept);  // played after each: never the longest ago
    EXPECT_LE(cache.HeldSamples(), TuneCache::kMostSamples);
  }
  // 14 tunes of 96 000 samples are 1 344 000; with a bound above that, nothing would have to go.
  ASSERT_GT(tunes.size() * TuneSamples(kept).size(), TuneCache::kMostSamples);
  EXPECT_LT(cache.HeldTunes(), tunes.size()) << "the bound was reached";
  const std::vector<std::int16_t>* before = &cache.SamplesOf(kept);
  EXPECT_EQ(before, &cache.SamplesOf(kept)) << "the tune played all along is still held";
  EXPECT_EQ(*before, TuneSamples(kept));
}

}  // namespace
}  // namespace drels
