#include "console/kit/wait_loop.h"

#include <gtest/gtest.h>

#include <vector>

namespace drels {
namespace {

// A host's clock and sleeps, faked: a sleep moves the clock on by its span, unless an event
// comes first (at `eventAt`), which ends it there.
struct FakeHost {
  double now = 0;
  double eventAt = 1e9;
  std::vector<double> sleeps;
  int pumps = 0;
  double frameDue = 1e9;  // the next frame due, as the host's wakeBy gives it

  void Wait(double end, const std::function<bool()>& done) {
    SleepUntil(
        end, done, [this] { ++pumps; }, [this] { return now; }, [this] { return frameDue; },
        [this](double span) {
          sleeps.push_back(span);
          now = std::min(now + span, eventAt);
          if (now >= eventAt) eventAt = 1e9;
        });
  }
};

TEST(WaitLoop, SleepsToTheEndInOneSleepWhenNothingIsDue) {
  FakeHost host;
  host.Wait(0.5, [] { return false; });
  EXPECT_EQ(host.sleeps, std::vector<double>{0.5});
  EXPECT_EQ(host.pumps, 2) << "a look before the sleep and one after it";
  EXPECT_DOUBLE_EQ(host.now, 0.5);
}

TEST(WaitLoop, WakesForAFrameDueAndForAnEventThenSleepsOnToTheEnd) {
  FakeHost host;
  host.frameDue = 0.1;
  host.eventAt = 0.3;
  host.Wait(1.0, [&] {
    if (host.now >= 0.1) host.frameDue = 1e9;  // the frame was shown by the pump
    return false;
  });
  ASSERT_EQ(host.sleeps.size(), 3u);
  EXPECT_DOUBLE_EQ(host.sleeps[0], 0.1);  // to the frame
  EXPECT_DOUBLE_EQ(host.sleeps[1], 0.9);  // to the end, cut short by the event at 0.3
  EXPECT_DOUBLE_EQ(host.sleeps[2], 0.7);  // the rest
  EXPECT_DOUBLE_EQ(host.now, 1.0);
}

TEST(WaitLoop, EndsWithoutSleepingWhenDoneOrPastTheEnd) {
  FakeHost done;
  done.Wait(5.0, [] { return true; });
  EXPECT_TRUE(done.sleeps.empty());
  EXPECT_EQ(done.pumps, 1) << "what waits is handled even so";

  FakeHost late;
  late.now = 2.0;
  late.Wait(1.0, [] { return false; });
  EXPECT_TRUE(late.sleeps.empty());
  EXPECT_EQ(late.pumps, 1);
}

}  // namespace
}  // namespace drels
