#include "console/music.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace drels {
namespace {

constexpr int kLowestOctave = 0;
constexpr int kHighestOctave = 6;
constexpr int kShortestNote = 64;  // "l64": a sixty-fourth
constexpr double kSoundingPart = 7.0 / 8.0;
constexpr double kSecondsPerWholeNote = 2.0;  // tempo 120: a 1/n note lasts 2/n s

// Semitones above C of the letters a to g.
constexpr int kSemitoneOfLetter[7] = {9, 11, 0, 2, 4, 5, 7};

// Reads the digits at `pos`, if any; a huge number saturates instead of overflowing.
bool ReadNumber(std::string_view music, std::size_t& pos, int& value) {
  if (pos >= music.size() || !std::isdigit(static_cast<unsigned char>(music[pos]))) return false;
  long long number = 0;
  while (pos < music.size() && std::isdigit(static_cast<unsigned char>(music[pos]))) {
    number = std::min(number * 10 + (music[pos] - '0'), 1000000LL);
    ++pos;
  }
  value = static_cast<int>(number);
  return true;
}

double NoteSeconds(int length) {
  return kSecondsPerWholeNote / length;
}

int ClampLength(int length) {
  return std::clamp(length, 1, kShortestNote);
}

// Equal temperament with A of octave 2 at 440 Hz; octaves run from C to B.
double Frequency(int octave, int semitone) {
  const int fromA2 = (octave - 2) * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, fromA2 / 12.0);
}

Tone Note(double frequencyHz, int length) {
  const double total = NoteSeconds(length);
  return Tone{frequencyHz, total * kSoundingPart, total};
}

Tone Rest(int length) {
  return Tone{0, 0, NoteSeconds(length)};
}

}  // namespace

std::vector<Tone> ParseMusic(std::string_view music, MusicState& state) {
  std::vector<Tone> tones;
  state.octave = std::clamp(state.octave, kLowestOctave, kHighestOctave);
  state.length = ClampLength(state.length);
  std::size_t pos = 0;
  while (pos < music.size()) {
    const char command = static_cast<char>(std::tolower(static_cast<unsigned char>(music[pos++])));
    int number = 0;
    if (command >= 'a' && command <= 'g') {
      int semitone = kSemitoneOfLetter[command - 'a'];
      if (pos < music.size() && (music[pos] == '+' || music[pos] == '#')) {
        ++semitone;
        ++pos;
      } else if (pos < music.size() && music[pos] == '-') {
        --semitone;
        ++pos;
      }
      int length = state.length;
      if (ReadNumber(music, pos, number)) length = ClampLength(number);
      tones.push_back(Note(Frequency(state.octave, semitone), length));
    } else if (command == 'o') {
      if (ReadNumber(music, pos, number)) {
        state.octave = std::clamp(number, kLowestOctave, kHighestOctave);
      }
    } else if (command == '<') {
      state.octave = std::max(state.octave - 1, kLowestOctave);
    } else if (command == '>') {
      state.octave = std::min(state.octave + 1, kHighestOctave);
    } else if (command == 'l') {
      if (ReadNumber(music, pos, number)) state.length = ClampLength(number);
    } else if (command == 'p') {
      int length = state.length;
      if (ReadNumber(music, pos, number)) length = ClampLength(number);
      tones.push_back(Rest(length));
    } else if (command == 'm') {
      // A style command: M and its letter (MF, MB, MN, ML, MS), so "MB" is no note B.
      if (pos < music.size() && std::isalpha(static_cast<unsigned char>(music[pos]))) ++pos;
    } else if (std::isalpha(static_cast<unsigned char>(command))) {
      ReadNumber(music, pos, number);  // another command (tempo T, note number N) and its number
    }
    // Anything else (blanks, dots, stray digits and signs) is skipped.
  }
  return tones;
}

}  // namespace drels
