#include "console/sdl/local_clock.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <string>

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
    LocalClock clock;  // a new clock: no second cached from another zone
    const double expected = std::fmod(UtcSecondOfDay() + c.hoursEastOfUtc * 3600 + 86400, 86400);
    const double reading = clock.TimeOfDay();
    EXPECT_GE(reading, 0);
    EXPECT_LT(reading, 86400);
    EXPECT_LT(DayDifference(reading, expected), 2.0);
  }
}

TEST_F(LocalClockTest, TodayIsTheLocalDate) {
  // Fourteen hours east of UTC the date is the UTC date of fourteen hours later.
  struct Case {
    const char* tz;
    int hoursEastOfUtc;
  };
  const Case cases[] = {{"<+14>-14", 14}, {"<-12>12", -12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    UseZone(c.tz);
    const std::time_t shifted = std::time(nullptr) + c.hoursEastOfUtc * 3600;
    std::tm expected{};
    gmtime_r(&shifted, &expected);
    const CalendarDate today = LocalClock().Today();
    EXPECT_EQ(today.year, expected.tm_year + 1900);
    EXPECT_EQ(today.month, expected.tm_mon + 1);
    EXPECT_EQ(today.day, expected.tm_mday);
  }
}

TEST_F(LocalClockTest, ReadingsHaveSubMillisecondSteps) {
  LocalClock clock;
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
