#include "console/posix/system_clock.h"
#include "console/local_clock.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace drels {
namespace {

// Sets the time zone for one test and puts the old one back.
class LocalClockTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", saved_.c_str(), 1);
    }
    tzset();
  }
  static void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  std::string saved_;
};

// The desktop's clocks as the console reads them: the system's, through the steady local clock.
class DesktopClock {
 public:
  DesktopClock() = default;
  explicit DesktopClock(ClockSources sources) : system_(std::move(sources)) {}
  double TimeOfDay() { return local_.TimeOfDay(system_.Read()); }
  double WallTimeOfDay() { return system_.WallTimeOfDay(); }
  CalendarDate Today() const { return system_.Today(); }

 private:
  SystemClock system_;
  LocalClock local_;
};

double UtcSecondOfDay() {
  const std::time_t now = std::time(nullptr);
  return static_cast<double>(now % 86400);
}

// The difference of two times of day, across midnight the short way round.
double DayDifference(double a, double b) {
  double d = std::fmod(a - b + 86400.0 * 1.5, 86400.0) - 43200.0;
  return std::fabs(d);
}

TEST_F(LocalClockTest, TimeOfDayIsLocalTime) {
  struct Case {
    const char* tz;
    double hoursEastOfUtc;
  };
  const Case cases[] = {{"UTC0", 0}, {"<+0530>-5:30", 5.5}, {"<-08>8", -8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    UseZone(c.tz);
    DesktopClock clock;  // a new clock: no second cached from another zone
    const double expected = std::fmod(UtcSecondOfDay() + c.hoursEastOfUtc * 3600 + 86400, 86400);
    const double reading = clock.TimeOfDay();
    EXPECT_GE(reading, 0);
    EXPECT_LT(reading, 86400);
    EXPECT_LT(DayDifference(reading, expected), 2.0);
  }
}

// Wall and steady readings the test sets, for a clock that reads them.
struct SetClocks {
  std::time_t wallSeconds = 0;
  long wallNanoseconds = 0;
  double steadySeconds = 1000;
  ClockSources Sources() {
    return {[this] {
              return std::timespec{wallSeconds, wallNanoseconds};
            },
            [this] { return steadySeconds; }};
  }
};

// Seconds since the epoch of a UTC date and time.
std::time_t Utc(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return timegm(&t);
}

// The date is the wall clock's in the local zone: fourteen hours east of UTC or twelve west it
// can be another day, month or year than in UTC. Each case reads one set instant, so no
// midnight can pass between the reading and what it is checked against.
TEST_F(LocalClockTest, TodayIsTheLocalDate) {
  struct Case {
    const char* tz;
    std::time_t wall;
    CalendarDate expected;
  };
  const Case cases[] = {
      {"<+14>-14", Utc(2023, 12, 31, 12, 0, 0), {1, 1, 2024}},
      {"<+14>-14", Utc(2024, 2, 28, 9, 59, 59), {2, 28, 2024}},
      {"<+14>-14", Utc(2024, 2, 28, 10, 0, 0), {2, 29, 2024}},
      {"<-12>12", Utc(2024, 3, 1, 11, 59, 59), {2, 29, 2024}},
      {"<-12>12", Utc(2024, 1, 1, 6, 0, 0), {12, 31, 2023}},
      {"UTC0", Utc(2024, 6, 15, 23, 59, 59), {6, 15, 2024}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tz << " at " << c.wall);
    UseZone(c.tz);
    SetClocks clocks;
    clocks.wallSeconds = c.wall;
    const CalendarDate today = DesktopClock(clocks.Sources()).Today();
    EXPECT_EQ(today.year, c.expected.year);
    EXPECT_EQ(today.month, c.expected.month);
    EXPECT_EQ(today.day, c.expected.day);
  }
}

TEST_F(LocalClockTest, AStepOfTheWallClockChangesNoDuration) {
  // Central European time, with its changes of daylight saving time; no time zone files needed.
  UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
  const struct Case {
    const char* name;
    std::time_t start;                     // the wall clock at the first reading
    double seconds;                        // how long the world lasts on the steady clock
    double wallStep;                       // how far the wall clock is set meanwhile
    double firstReading, lastWallReading;  // local times of day
  } cases[] = {
      // 02:59:50 summer time, 03:00 becomes 02:00 winter time.
      {"autumn change", Utc(2026, 10, 25, 0, 59, 50), 33, 0, 2 * 3600 + 59 * 60 + 50,
       2 * 3600 + 23},
      // 01:59:50 winter time, 02:00 becomes 03:00 summer time.
      {"spring change", Utc(2026, 3, 29, 0, 59, 50), 33, 0, 3600 + 59 * 60 + 50, 3 * 3600 + 23},
      {"set back 60 s", Utc(2026, 12, 1, 11, 0, 0), 30, -60, 12 * 3600, 12 * 3600 - 30},
      {"set on an hour", Utc(2026, 12, 1, 11, 0, 0), 30, 3600, 12 * 3600, 13 * 3600 + 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClocks clocks;
    clocks.wallSeconds = c.start;
    DesktopClock clock(clocks.Sources());
    const double first = clock.TimeOfDay();
    EXPECT_DOUBLE_EQ(first, c.firstReading);

    clocks.steadySeconds += c.seconds;
    clocks.wallSeconds += static_cast<std::time_t>(c.seconds + c.wallStep);
    EXPECT_DOUBLE_EQ(clock.TimeOfDay() - first, c.seconds);
    // What is written down shows the wall clock as it is now.
    EXPECT_DOUBLE_EQ(clock.WallTimeOfDay(), c.lastWallReading);
  }
}

TEST_F(LocalClockTest, TheSteadyTimeOfDayCrossesMidnightAndTheDateFollowsTheWallClock) {
  UseZone("UTC0");
  SetClocks clocks;
  clocks.wallSeconds = Utc(2026, 12, 31, 23, 59, 50);
  clocks.wallNanoseconds = 500'000'000;
  DesktopClock clock(clocks.Sources());
  EXPECT_DOUBLE_EQ(clock.TimeOfDay(), 86390.5);
  EXPECT_EQ(clock.Today().year, 2026);

  clocks.steadySeconds += 20;
  clocks.wallSeconds += 20;
  EXPECT_NEAR(clock.TimeOfDay(), 10.5, 1e-9);
  EXPECT_DOUBLE_EQ(clock.WallTimeOfDay(), 10.5);
  const CalendarDate today = clock.Today();
  EXPECT_EQ(today.year, 2027);
  EXPECT_EQ(today.month, 1);
  EXPECT_EQ(today.day, 1);

  // A steady clock read back (it cannot be, but a reading is never trusted to go backwards)
  // gives the first reading again, never a time before it.
  clocks.steadySeconds -= 100;
  EXPECT_DOUBLE_EQ(clock.TimeOfDay(), 86390.5);
}

TEST_F(LocalClockTest, ReadingsHaveSubMillisecondSteps) {
  DesktopClock clock;
  // The smallest step seen over many changes of the reading: a clock of whole seconds or
  // milliseconds could not step by less than a millisecond.
  double smallest = 1.0;
  double last = clock.TimeOfDay();
  for (int changes = 0, reads = 0; changes < 1000 && reads < 100000000; ++reads) {
    const double now = clock.TimeOfDay();
    if (now != last) {
      smallest = std::min(smallest, DayDifference(now, last));
      last = now;
      ++changes;
    }
  }
  EXPECT_LT(smallest, 0.001);
}

}  // namespace
}  // namespace drels
