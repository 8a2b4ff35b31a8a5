#pragma once

#include <string_view>
#include <vector>

#include "console/tone.h"

namespace drels {

// Octave and note length carry over from one music string to the next.
struct MusicState {
  int octave = 4;
  int length = 4;  // a 1/length note
};

// Turns a music string into notes and rests: a-g (either case) with "+", "#" or "-" after it,
// "o" n, "<", ">", "l" n, "p" n. A of octave 2 is 440 Hz; a 1/n note lasts 2/n s and sounds for
// 7/8 of it. What it does not understand it skips: a letter of another command with its
// argument (M with its letter, any other with its number), anything else by itself; it never
// fails.
std::vector<Tone> ParseMusic(std::string_view music, MusicState& state);

}  // namespace drels
