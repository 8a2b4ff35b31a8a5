/*
 * Schedules key presses on a HeadlessHost and checks when and in what order a Console delivers
 * them. The host's clock moves only when a test advances it or the console waits or plays music,
 * so the times compared are exact. A press reaches the console's key queue once the clock has come
 * to its time, and PollKey then takes the oldest text or returns an empty one.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_host.h"
#include "console/key_queue.h"
#include "console/keys.h"

namespace drels {
namespace {

TEST(Keys, EveryKeyTextPressedReachesThePollInOrder) {
  const std::vector<std::string_view> keys = {
      key::F1,   key::F2,    key::F3,   key::F5,    key::F6,     key::F7,
      key::F9,   key::F10,   key::F11,  key::F4,    key::F8,     key::F12,
      key::Up,   key::Down,  key::Left, key::Right, key::Enter,  key::Escape,
      key::Zero, key::Space, key::Plus, key::Minus, key::Period, "x"};
  HeadlessHost host;
  // Key i is due at second 1 + i, so each one-second advance below releases exactly one key.
  for (std::size_t i = 0; i < keys.size(); ++i) host.PressKeyAt(1.0 + i, keys[i]);
  Console console(host, host.Observer());
  EXPECT_EQ(console.PollKey(), "");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    host.Advance(1.0);
    EXPECT_EQ(console.PollKey(), keys[i]) << "key " << i;
    EXPECT_EQ(console.PollKey(), "") << "key " << i;
  }
  // The text starts with a NUL, so its length has to be given; a plain C string would end at once
  // and compare as empty.
  EXPECT_EQ(std::string(key::F11), std::string("\0\x85", 2));
}

TEST(Keys, PressesGivenInAnyOrderArriveByTheirTimes) {
  HeadlessHost host;
  host.PressKeyAt(2, "b");
  host.PressKeyAt(1, "a");
  host.PressKeyAt(1, "c");   // at the same moment as "a", and after it
  host.PressKeyAt(0.5, "");  // no key at all
  Console console(host, host.Observer());
  host.Advance(1.5);
  host.PressKeyAt(0.25, "d");  // already past: it comes at once, before "b"
  host.Advance(1);
  std::string typed;
  // An empty text ends the loop, so the empty press at 0.5 s would cut the result short if it were
  // queued.
  for (std::string key = console.PollKey(); !key.empty(); key = console.PollKey()) typed += key;
  EXPECT_EQ(typed, "acdb");
}

// Of the 20 keys a to t, the first 16, a to p, are kept; a full queue refuses new keys and doesn't
// push out old ones.
TEST(Keys, TheBufferHoldsSixteenKeysAndDropsTheRest) {
  HeadlessHost host;
  for (int i = 0; i < 20; ++i) host.PressKeyAt(0.5, std::string(1, static_cast<char>('a' + i)));
  Console console(host, host.Observer());
  host.Advance(1);
  EXPECT_EQ(console.keys().Size(), KeyQueue::kCapacity);
  std::string typed;
  for (std::string key = console.PollKey(); !key.empty(); key = console.PollKey()) typed += key;
  EXPECT_EQ(typed, "abcdefghijklmnop");
}

// 80 texts pass through a queue that holds 16, never more than two at a time, so places have to be
// used again without mixing up the order.
TEST(Keys, QueueWrapsAroundItsStore) {
  KeyQueue queue;
  for (int round = 0; round < 40; ++round) {
    EXPECT_TRUE(queue.Push(std::to_string(round)));
    EXPECT_TRUE(queue.Push("x"));
    EXPECT_EQ(queue.Pop(), std::to_string(round));
    EXPECT_EQ(queue.Pop(), "x");
  }
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Pop(), "");
}

// The second wait starts at 2.5 s and could last until 12.5, but "x" ends it at 9. The third then
// runs its full 5 s, to 14.
TEST(Keys, SleepOrKeyEndsAtTheFirstKeyPressedMeanwhileWhichStaysQueued) {
  HeadlessHost host;
  host.PressKeyAt(2.5, key::F5);
  host.PressKeyAt(2.5, key::F6);
  host.PressKeyAt(9, "x");
  Console console(host, host.Observer());
  console.SleepOrKey(5);
  EXPECT_DOUBLE_EQ(host.Elapsed(), 2.5);
  console.SleepOrKey(10);  // the keys typed before do not end it; the next key does
  EXPECT_DOUBLE_EQ(host.Elapsed(), 9);
  console.SleepOrKey(5);  // no key comes: the whole time, with the keys still waiting
  EXPECT_DOUBLE_EQ(host.Elapsed(), 14);
  EXPECT_EQ(console.PollKey(), key::F5);
  EXPECT_EQ(console.PollKey(), key::F6);
  EXPECT_EQ(console.PollKey(), "x");
  EXPECT_EQ(console.PollKey(), "");
}

TEST(Keys, PlainWaitsAndTunesIgnoreKeysButDeliverThem) {
  HeadlessHost host;
  host.PressKeyAt(0.3, key::Space);
  Console console(host, host.Observer());
  console.Wait(1);
  EXPECT_DOUBLE_EQ(host.Elapsed(), 1);
  EXPECT_EQ(console.keys().Size(), 1u);
  host.PressKeyAt(1.2, key::Enter);
  console.PlayMusic("l4c");  // 0.5 s
  EXPECT_EQ(console.keys().Size(), 2u);
  console.Wait(-3);  // no time at all
  // NaN must count as no time too. It compares false with everything, so a test for negative
  // values alone would let it through.
  console.SleepOrKey(NAN);
  EXPECT_DOUBLE_EQ(host.Elapsed(), 1.5);
}

}  // namespace
}  // namespace drels
