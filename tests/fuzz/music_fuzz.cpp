// Music strings of any bytes, played one after the other as the program plays them, with the
// octave and note length carried over; and the whole input again from any starting state.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/music.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using drels::MusicState;
using drels::ParseMusic;
using drels::Tone;

// C flat of octave 0 up to B sharp of octave 6, with A of octave 2 at 440 Hz.
const double kLowestHz = 440.0 * std::pow(2.0, -34 / 12.0);
const double kHighestHz = 440.0 * std::pow(2.0, 51 / 12.0);

bool IsNote(unsigned char c) {
  return (c >= 'a' && c <= 'g') || (c >= 'A' && c <= 'G');
}

bool IsRest(unsigned char c) {
  return c == 'p' || c == 'P';
}

bool IsStyle(unsigned char c) {
  return c == 'm' || c == 'M';
}

// A byte a command never takes as its own: a split in front of one cannot change the meaning.
bool StartsCommandSafely(unsigned char c) {
  return c != '+' && c != '#' && c != '-' && !(c >= '0' && c <= '9');
}

void CheckState(const MusicState& state) {
  FUZZ_CHECK(state.octave >= 0 && state.octave <= 6);
  FUZZ_CHECK(state.length >= 1 && state.length <= 64);
}

// Every note or rest of `music` in order, each a 1/n note of n in 1..64 (2/n s), a note
// sounding 7/8 of it at a pitch inside the range of the seven octaves.
void CheckTones(std::string_view music, const std::vector<Tone>& tones) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < music.size(); ++i) {
    const auto c = static_cast<unsigned char>(music[i]);
    // A style command takes the letter after it: "MB" is no note B.
    if (IsStyle(c) && i + 1 < music.size() &&
        std::isalpha(static_cast<unsigned char>(music[i + 1]))) {
      ++i;
      continue;
    }
    if (!IsNote(c) && !IsRest(c)) continue;
    FUZZ_CHECK(next < tones.size());
    const Tone& tone = tones[next++];
    FUZZ_CHECK(std::isfinite(tone.totalSeconds));
    const double n = 2.0 / tone.totalSeconds;
    FUZZ_CHECK(n >= 1 - 1e-9 && n <= 64 + 1e-9 && std::fabs(n - std::round(n)) < 1e-9);
    if (IsRest(c)) {
      FUZZ_CHECK(tone.frequencyHz == 0 && tone.soundSeconds == 0);
    } else {
      FUZZ_CHECK(std::isfinite(tone.frequencyHz));
      FUZZ_CHECK(tone.frequencyHz >= kLowestHz * (1 - 1e-12));
      FUZZ_CHECK(tone.frequencyHz <= kHighestHz * (1 + 1e-12));
      FUZZ_CHECK(std::fabs(tone.soundSeconds - tone.totalSeconds * 7 / 8) < 1e-12);
    }
  }
  FUZZ_CHECK(next == tones.size());
}

bool SameTones(const std::vector<Tone>& a, const std::vector<Tone>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].frequencyHz != b[i].frequencyHz || a[i].soundSeconds != b[i].soundSeconds ||
        a[i].totalSeconds != b[i].totalSeconds) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // One music string a line, the state carried from each to the next.
  MusicState carried;
  std::vector<Tone> all;
  for (std::size_t pos = 0; pos <= input.size();) {
    std::size_t end = input.find('\n', pos);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = input.substr(pos, end - pos);
    const std::vector<Tone> tones = ParseMusic(line, carried);
    CheckTones(line, tones);
    CheckState(carried);
    all.insert(all.end(), tones.begin(), tones.end());
    pos = end + 1;
  }

  // A line break ends a command as any other byte it does not know: the lines played in turn
  // are the whole input played at once.
  MusicState whole;
  const std::vector<Tone> once = ParseMusic(input, whole);
  FUZZ_CHECK(SameTones(all, once));
  FUZZ_CHECK(whole.octave == carried.octave && whole.length == carried.length);

  // Cut in two where the cut cannot split a command, played as two strings with the state
  // carried over, the input gives the same notes.
  if (!input.empty()) {
    std::size_t cut = data[0] % (input.size() + 1);
    while (cut < input.size() &&
           (!StartsCommandSafely(data[cut]) || (cut > 0 && IsStyle(data[cut - 1])))) {
      ++cut;
    }
    MusicState parts;
    std::vector<Tone> twice = ParseMusic(input.substr(0, cut), parts);
    const std::vector<Tone> rest = ParseMusic(input.substr(cut), parts);
    twice.insert(twice.end(), rest.begin(), rest.end());
    FUZZ_CHECK(SameTones(once, twice));
    FUZZ_CHECK(whole.octave == parts.octave && whole.length == parts.length);
  }

  // Any starting state, even one no music string can leave behind.
  MusicState odd;
  if (size >= 2 * sizeof(int)) {
    std::memcpy(&odd.octave, data, sizeof(int));
    std::memcpy(&odd.length, data + sizeof(int), sizeof(int));
  }
  CheckTones(input, ParseMusic(input, odd));
  CheckState(odd);
  return 0;
}
