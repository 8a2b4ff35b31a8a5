#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/tone.h"
#include "console/tune.h"

namespace drels {

// The samples of the tunes a program plays again and again (a meal's tune at its octave, the
// mating song, the fanfare), rendered once: band-limited square waves cost a few hundred
// products a sample, and a fast world with its sound on plays several tunes a second. Holds the
// tunes last played, at most kMostSamples samples in all, the one played longest ago going
// first.
class TuneCache {
 public:
  static constexpr std::size_t kMostSamples = 1 << 20;  // 2 MB, some 22 s of sound

  // The samples of `tune` (TuneSamples), valid until the next call.
  const std::vector<std::int16_t>& SamplesOf(const Tune& tune);
  // How many samples it holds, and of how many tunes.
  std::size_t HeldSamples() const;
  std::size_t HeldTunes() const { return entries_.size(); }

 private:
  struct Entry {
    std::vector<Tone> tones;
    std::vector<std::int16_t> samples;
    std::uint64_t lastPlayed = 0;
  };

  std::vector<Entry> entries_;
  std::uint64_t plays_ = 0;
};

}  // namespace drels
