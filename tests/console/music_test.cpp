/*
 * Checks music strings at two levels. ParseMusic is called directly to compare the tones it
 * returns and the octave and length it leaves in a MusicState, which later strings start from.
 * Then a Console on a HeadlessHost plays strings, and the host's elapsed time and trace lines show
 * how long each held the program and when it began. Asking for a tune's length must leave that
 * carried state as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_host.h"
#include "console/music.h"

namespace drels {
namespace {

// Note frequencies in Hz with A of octave 2 at 440 (octave 2 starts at middle C).
constexpr double C0 = 65.406, C3 = 523.251, D3 = 587.330, E3 = 659.255, F3 = 698.456, G3 = 783.991,
                 A3 = 880.0, As3 = 932.328, C4 = 1046.502, Cs4 = 1108.731, D4 = 1174.659,
                 G4 = 1567.982, Gs4 = 1661.219, C6 = 4186.009, A2 = 440.0, G2 = 391.995,
                 B1 = 246.942;
constexpr double Rest = 0;

struct Expected {
  double frequencyHz;
  double totalSeconds;
};

// A note sounds for 7/8 of its time and a rest for none of it: a quarter note of 0.5 s sounds for
// 0.4375 s.
void ExpectTones(const std::vector<Tone>& tones, const std::vector<Expected>& expected,
                 const std::string& music) {
  // The counts must agree before the loop reads both lists by the same index.
  ASSERT_EQ(tones.size(), expected.size()) << music;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    EXPECT_NEAR(tones[i].frequencyHz, expected[i].frequencyHz, 0.01) << music << " note " << i;
    EXPECT_NEAR(tones[i].totalSeconds, expected[i].totalSeconds, 1e-9) << music << " note " << i;
    const double sounding = expected[i].frequencyHz > 0 ? expected[i].totalSeconds * 7 / 8 : 0;
    EXPECT_NEAR(tones[i].soundSeconds, sounding, 1e-9) << music << " note " << i;
  }
}

TEST(ParseMusic, TurnsTheProgramsTunesIntoNotesAndRests) {
  // A whole note lasts 2 s, so a note of length 21 lasts 2/21 s. In the first tune "<" takes b-
  // and a down to octave 3, and ">" brings g back to octave 4.
  const double n21 = 2.0 / 21, n24 = 2.0 / 24;
  const struct {
    const char* music;
    std::vector<Expected> tones;
  } cases[] = {
      {"l21o4c+<b-a>ga-cd",
       {{Cs4, n21}, {As3, n21}, {A3, n21}, {G4, n21}, {Gs4, n21}, {C4, n21}, {D4, n21}}},
      {"l24o3cdefg", {{C3, n24}, {D3, n24}, {E3, n24}, {F3, n24}, {G3, n24}}},
      {"l24o3efg", {{E3, n24}, {F3, n24}, {G3, n24}}},
      {"l24o6c", {{C6, n24}}},
      {"o3o3o3l21cp21g", {{C3, n21}, {Rest, n21}, {G3, n21}}},
      {"o2l21cp21<g", {{C3 / 2, n21}, {Rest, n21}, {G2 / 2 * 1, n21}}},
      {"o3l21g+p21a", {{G3 * std::pow(2.0, 1 / 12.0), n21}, {Rest, n21}, {A3, n21}}},
      // Either case, "#" as sharp, a note's own length, a rest of the current length.
      {"O2A", {{A2, 0.5}}},
      {"o3c#d-", {{C3 * std::pow(2.0, 1 / 12.0), 0.5}, {D3 / std::pow(2.0, 1 / 12.0), 0.5}}},
      {"l8o2a4ap", {{A2, 0.5}, {A2, 0.25}, {Rest, 0.25}}},
      {"l4p8", {{Rest, 0.25}}},
      // Octaves and lengths stay within their ranges.
      {"o9c", {{C6, 0.5}}},
      {"o0<c", {{C0, 0.5}}},
      {"o6>>c", {{C6, 0.5}}},
      {"o1b l0a", {{B1, 0.5}, {A2 / 2, 2.0}}},
      {"l99o2a", {{A2, 2.0 / 64}}},
      // What is not understood is skipped; a letter of another command with its argument.
      {"t120 mn ms o2 a . x9", {{A2, 0.5}}},
      {"mbo2a", {{A2, 0.5}}},
      {"MFMBMNMLMSo2aMB", {{A2, 0.5}}},
      {"o2 mb a", {{A2, 0.5}}},
      {"o2t255an12", {{A2, 0.5}}},
      {"o2m a", {{A2, 0.5}}},
      {"o2x9c-z", {{C3 / 2 / std::pow(2.0, 1 / 12.0), 0.5}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    // Each string starts from octave 4 and length 4, so a bare note lasts 0.5 s.
    MusicState state;
    ExpectTones(ParseMusic(c.music, state), c.tones, c.music);
  }
}

TEST(ParseMusic, OctaveAndLengthCarryOverFromStringToString) {
  MusicState state;
  EXPECT_EQ(state.octave, 4);
  EXPECT_EQ(state.length, 4);
  ExpectTones(ParseMusic("c", state), {{C4, 0.5}}, "c");
  EXPECT_TRUE(ParseMusic("o3l8", state).empty());
  ExpectTones(ParseMusic("c", state), {{C3, 0.25}}, "c after o3l8");
  // One octave down from the 3 that the string before last set.
  ParseMusic("<l16", state);
  EXPECT_EQ(state.octave, 2);
  EXPECT_EQ(state.length, 16);
  ParseMusic("c2", state);  // a note's own length does not change the current one
  EXPECT_EQ(state.length, 16);
}

TEST(ParseMusic, GarbageNeitherCrashesNorHangs) {
  std::mt19937 random(12345);
  for (int i = 0; i < 2000; ++i) {
    std::string music(random() % 80, '\0');
    // Any byte may come, zero and those above 127 included.
    for (char& c : music) c = static_cast<char>(random() % 256);
    MusicState state;
    for (const Tone& tone : ParseMusic(music, state)) {
      // The limits leave room for a sign at either end: c- of octave 0 would be about 61.7 Hz and
      // b+ of octave 6 about 8372 Hz.
      ASSERT_TRUE(tone.frequencyHz == 0 || (tone.frequencyHz > 60 && tone.frequencyHz < 9000));
      // From a 1/64 note up to a whole note.
      ASSERT_GE(tone.totalSeconds, 2.0 / 64 - 1e-12);
      ASSERT_LE(tone.totalSeconds, 2.0);
    }
    ASSERT_GE(state.octave, 0);
    ASSERT_LE(state.octave, 6);
  }
  MusicState state;
  // Numbers too large for an integer type must end at the top of the range, not wrap round, and
  // the note or rest after them still counts.
  EXPECT_EQ(ParseMusic("o99999999999999999999999c", state).size(), 1u);
  EXPECT_EQ(state.octave, 6);
  EXPECT_EQ(ParseMusic("l99999999999999999999999999999999999p", state).size(), 1u);
  EXPECT_EQ(state.length, 64);
  // Signs with no note before them and a length with no number make no tone.
  EXPECT_TRUE(ParseMusic("+-#<>o l ", state).empty());
}

TEST(PlayMusic, TracesTheStringAndHoldsTheWorldForTheWholeTune) {
  HeadlessHost host;
  Console console(host, host.Observer());
  console.PlayMusic("l21o4c+<b-a>ga-cd");
  // Seven notes of 2/21 s.
  EXPECT_NEAR(host.Elapsed(), 14.0 / 21, 1e-9);
  console.PlayMusic("o3l24");  // nothing to hear, but the octave and length carry over
  console.PlayMusic("cdefg");
  EXPECT_NEAR(host.Elapsed(), 14.0 / 21 + 5 * 2.0 / 24, 1e-9);
  // Each line bears the time its string began; "o3l24" takes no time, so the two last lines share
  // theirs.
  const std::vector<std::string> expected = {"0.0000 PLAY \"l21o4c+<b-a>ga-cd\"",
                                             "0.6667 PLAY \"o3l24\"", "0.6667 PLAY \"cdefg\""};
  EXPECT_EQ(host.TraceLines(), expected);
}

// A length asked for is the length the string would sound for next, and asking neither plays
// nor moves the octave and length the next string starts from.
TEST(TuneSeconds, IsTheNextPlaysLengthAndLeavesTheCarriedStateAlone) {
  HeadlessHost host;
  Console console(host, host.Observer());
  EXPECT_NEAR(console.TuneSeconds("l21o4c+<b-a>ga-cd"), 14.0 / 21, 1e-9);
  // The l21 of the string just asked about must not be in force here.
  EXPECT_NEAR(console.TuneSeconds("cd"), 2 * 0.5, 1e-9);  // from the start: 1/4 notes
  console.PlayMusic("l8");
  // Two 1/8 notes of 0.25 s and a 1/16 of 0.125 s make 0.625 s.
  EXPECT_NEAR(console.TuneSeconds("cdl16e"), 2 * 0.25 + 0.125, 1e-9);
  EXPECT_NEAR(console.TuneSeconds("cd"), 2 * 0.25, 1e-9) << "the asked string set no length";
  const double before = host.Elapsed();
  console.PlayMusic("cd");
  EXPECT_NEAR(host.Elapsed() - before, 2 * 0.25, 1e-9);
  // The two are "l8" and the last "cd"; the four questions leave no line.
  EXPECT_EQ(host.TraceLines().size(), 2u) << "only the two PlayMusic calls are traced";
}

}  // namespace
}  // namespace drels
