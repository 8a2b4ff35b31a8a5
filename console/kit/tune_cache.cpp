/*
 * Looks a tune up by its tones and renders it only when no entry matches. A play counter stamps
 * each entry used, and those stamps decide which entries leave when a new one needs room.
 */
#include "console/kit/tune_cache.h"

#include <algorithm>
#include <span>

#include "console/kit/square_wave.h"

namespace drels {
namespace {

// Given both ends, std::equal compares lengths too, so a tune that merely begins like another is
// no match.
bool SameTones(std::span<const Tone> a, std::span<const Tone> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Tone& x, const Tone& y) {
    return x.frequencyHz == y.frequencyHz && x.soundSeconds == y.soundSeconds &&
           x.totalSeconds == y.totalSeconds;
  });
}

}  // namespace

const std::vector<std::int16_t>& TuneCache::SamplesOf(const Tune& tune) {
  ++plays_;
  for (Entry& entry : entries_) {
    if (SameTones(entry.tones, tune.Tones())) {
      entry.lastPlayed = plays_;
      return entry.samples;
    }
  }
  Entry made{{tune.Tones().begin(), tune.Tones().end()}, TuneSamples(tune), plays_};
  // Room for it: the tunes played longest ago go first.
  std::size_t held = made.samples.size();
  for (const Entry& entry : entries_) held += entry.samples.size();
  // Latest first, so the oldest is at the back: with 1100000 samples counted, dropping an oldest
  // tune of 100000 leaves 1000000, under the limit of 1048576.
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.lastPlayed > b.lastPlayed; });
  while (!entries_.empty() && held > kMostSamples) {
    held -= entries_.back().samples.size();
    entries_.pop_back();
  }
  // Adding or sorting may move entries, hence the short life of the returned reference.
  entries_.push_back(std::move(made));
  return entries_.back().samples;
}

std::size_t TuneCache::HeldSamples() const {
  std::size_t held = 0;
  for (const Entry& entry : entries_) held += entry.samples.size();
  return held;
}

}  // namespace drels
