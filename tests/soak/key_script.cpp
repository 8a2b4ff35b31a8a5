#include "tests/soak/key_script.h"

#include <cstdint>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace drels::soak {
namespace {

// Whole numbers from the raw output of std::mt19937, which the standard fixes bit for bit; the
// standard distributions are left to each library, so the same seed would not give the same
// script everywhere.
class ScriptRandom {
 public:
  explicit ScriptRandom(std::uint32_t seed) : engine_(seed) {}
  // Evenly from 0 to n - 1 (n > 0): draws beyond the last whole multiple of n are drawn again.
  std::uint32_t Below(std::uint32_t n) {
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    std::uint32_t x = 0;
    do {
      x = static_cast<std::uint32_t>(engine_());
    } while (x >= limit);
    return x % n;
  }
  // Evenly from lo to hi, both included.
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Below(static_cast<std::uint32_t>(hi - lo + 1)));
  }

 private:
  std::mt19937 engine_;
};

struct WeightedKey {
  std::string_view text;
  int weight;
};

// Every command but Enter, which would end the program, and some keys the commands ignore.
// "-" weighs more than "+" so that the world spends most of its time at a lively speed rather
// than creeping at the slowest delay, and Escape is rare because the about screen holds the
// world up while it counts down.
constexpr WeightedKey kKeys[] = {
    {key::F1, 4},    {key::F2, 4},   {key::F3, 4},    {key::F9, 4},     {key::F10, 4},
    {key::F11, 4},   {key::F5, 3},   {key::F6, 3},    {key::F7, 2},     {key::Zero, 3},
    {key::Space, 2}, {key::Plus, 2}, {key::Minus, 3}, {key::Period, 2}, {key::Right, 2},
    {key::Left, 2},  {key::Up, 2},   {key::Down, 2},  {key::Escape, 1}, {key::F4, 1},
    {key::F8, 1},    {key::F12, 1},  {"a", 1},        {"x", 1},         {"Q", 1},
    {"7", 1},        {"1", 1},
};

// The keys worth holding down: those that step a setting or a property towards a bound. The
// speed keys are not among them: held "+" leaves the world at its slowest, 25 s a pass, and
// held "-" at its fastest, where a virtual hour takes millions of passes.
constexpr std::string_view kHeldKeys[] = {key::Right, key::Left, key::Up,    key::Down,
                                          key::F1,    key::F2,   key::F3,    key::F9,
                                          key::F10,   key::F11,  key::Period};

std::string_view RandomKey(ScriptRandom& random) {
  int total = 0;
  for (const WeightedKey& k : kKeys) total += k.weight;
  int pick = random.Between(0, total - 1);
  for (const WeightedKey& k : kKeys) {
    if (pick < k.weight) return k.text;
    pick -= k.weight;
  }
  return kKeys[0].text;  // not reached
}

}  // namespace

// Moments in whole milliseconds, so the script holds no rounding of its own: a key every 0.2 to
// 7 s (3.6 s on average); one moment in eight a burst of 2 to 6 keys 20 to 300 ms apart, which
// the keyboard buffer holds and the passes take one at a time; and one in twenty a key held
// down, repeating 5 to 30 times 40 to 120 ms apart, which drives a setting to its bound.
std::vector<KeyPress> MakeKeyScript(std::uint32_t seed, double untilSeconds) {
  ScriptRandom random(seed);
  std::vector<KeyPress> script;
  const long long untilMs = static_cast<long long>(untilSeconds * 1000);
  long long at = 0;
  for (;;) {
    at += random.Between(200, 7000);
    const std::uint32_t kind = random.Below(40);
    if (kind < 2) {
      const std::string_view held = kHeldKeys[random.Below(std::size(kHeldKeys))];
      const int repeats = random.Between(5, 30);
      const int every = random.Between(40, 120);
      for (int i = 0; i < repeats; ++i, at += every) {
        if (at >= untilMs) return script;
        script.push_back({static_cast<double>(at) / 1000.0, held});
      }
      continue;
    }
    const int keys = kind < 7 ? random.Between(2, 6) : 1;
    for (int i = 0; i < keys; ++i) {
      if (i > 0) at += random.Between(20, 300);
      if (at >= untilMs) return script;
      script.push_back({static_cast<double>(at) / 1000.0, RandomKey(random)});
    }
  }
}

}  // namespace drels::soak
