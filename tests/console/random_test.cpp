#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_host.h"
#include "console/random_fraction.h"

namespace drels {
namespace {

TEST(RandomFraction, TheLargestRandomNumberStaysBelowOne) {
  const float largest = FractionFromBits(std::numeric_limits<std::uint64_t>::max());
  EXPECT_LT(largest, 1.0f);
  EXPECT_EQ(largest, 1.0f - 0x1p-24f);
  EXPECT_EQ(FractionFromBits(0), 0.0f);
  EXPECT_EQ(FractionFromBits(std::uint64_t{1} << 63), 0.5f);
  // The low 40 bits, which a float could not hold, do not push a value up to the next one.
  EXPECT_EQ(FractionFromBits((std::uint64_t{1} << 40) - 1), 0.0f);
}

TEST(RandomFraction, IsUniformInTheUnitIntervalAndFollowsItsSeed) {
  HeadlessHost host;
  Console first(host, host.Observer());
  Console second(host, host.Observer());
  first.SeedRandom(43200.25f);
  second.SeedRandom(43200.25f);
  int buckets[10] = {};
  for (int i = 0; i < 100000; ++i) {
    const float value = first.RandomFraction();
    ASSERT_EQ(value, second.RandomFraction());
    ASSERT_GE(value, 0.0f);
    ASSERT_LT(value, 1.0f);
    ++buckets[static_cast<int>(value * 10)];
  }
  for (int count : buckets) {
    EXPECT_GT(count, 9500);
    EXPECT_LT(count, 10500);
  }
  // The next clock reading, one float step later, gives another sequence.
  second.SeedRandom(43200.2539f);
  first.SeedRandom(43200.25f);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += first.RandomFraction() == second.RandomFraction();
  EXPECT_LT(same, 5);
}

TEST(RandomFraction, ScriptedFractionsComeFirst) {
  HeadlessHost host;
  Console console(host, host.Observer());
  console.SeedRandom(1.0f);
  const float unscripted = console.RandomFraction();
  console.ScriptRandom({0.95f, 0.0f, 0.5f});
  console.SeedRandom(1.0f);  // seeding does not discard them
  EXPECT_EQ(console.RandomFraction(), 0.95f);
  EXPECT_EQ(console.RandomFraction(), 0.0f);
  EXPECT_EQ(console.RandomFraction(), 0.5f);
  EXPECT_EQ(console.RandomFraction(), unscripted);
}

}  // namespace
}  // namespace drels
