/*
 * Checks the simulated time of the headless host, which moves by what the program does and not by
 * the real clock. The tests run a Console on a HeadlessHost, let it wait, play, poll keys or read
 * the time, and compare the elapsed seconds, the date and time texts, the trace and the number of
 * frames. Loops without an end of their own rely on stopAfter, and StopOf hands back the Stop that
 * ended them. Since nothing depends on real time, two runs with the same inputs must match
 * exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_host.h"
#include "console/keys.h"
#include "console/stop.h"
#include "tests/support/scratch.h"

namespace drels {
namespace {

// The time is in seconds since midnight and the date is month, day, year.
HeadlessOptions StartingAt(double timeOfDay, CalendarDate date = {1, 1, 2000}) {
  HeadlessOptions options;
  options.startTimeOfDay = timeOfDay;
  options.date = date;
  return options;
}

using test::StopOf;

TEST(VirtualClock, MovesOnlyByWaitsTunesAndTheCostOfReadsAndPolls) {
  HeadlessHost host;
  Console console(host, host.Observer());
  EXPECT_EQ(host.Elapsed(), 0);
  console.DrawCircle(100, 100, 20, 3);
  console.PrintText("nothing here takes time");
  EXPECT_EQ(host.Elapsed(), 0);
  // Floats near 43200 are about 0.004 apart, so this shows no more than noon. What the reading
  // costs shows in the next check of Elapsed, where the read and the poll together make 0.0005 s.
  EXPECT_FLOAT_EQ(console.ClockSeconds(), 43200.00025f);
  console.PollKey();
  EXPECT_DOUBLE_EQ(host.Elapsed(), 0.0005);
  console.Wait(0.1);
  console.PlayMusic("l24o4a-");
  // At the default tempo a whole note lasts 2 s, so a 24th note takes 2 / 24 s.
  EXPECT_NEAR(host.Elapsed(), 0.0005 + 0.1 + 2.0 / 24, 1e-12);
  EXPECT_EQ(console.DateText(), "01-01-2000");
  EXPECT_EQ(console.TimeText(), "12:00:00");
}

TEST(VirtualClock, WrapsAtMidnightAndTheDateRollsOver) {
  // The February rows cover the leap year rules: 2024 and 2000 have a 29th, 2023 has not, and
  // neither has 2100, which divides by 100 but not by 400.
  const struct {
    CalendarDate date;
    const char* dayAfter;
  } cases[] = {{{12, 31, 1999}, "01-01-2000"}, {{2, 28, 2024}, "02-29-2024"},
               {{2, 28, 2023}, "03-01-2023"},  {{2, 28, 2100}, "03-01-2100"},
               {{2, 29, 2000}, "03-01-2000"},  {{4, 30, 2001}, "05-01-2001"}};
  for (const auto& c : cases) {
    HeadlessHost host(StartingAt(86399.0, c.date));
    Console console(host, host.Observer());
    EXPECT_EQ(console.TimeText(), "23:59:59");
    const std::string before = console.DateText();
    // From 86399 this leads to 86400.5, half a second into the next day.
    console.Wait(1.5);
    const float after = console.ClockSeconds();
    EXPECT_GE(after, 0.0f);
    EXPECT_LT(after, 1.0f);
    EXPECT_EQ(console.TimeText(), "00:00:00");
    EXPECT_EQ(console.DateText(), c.dayAfter) << before;
  }
  // Far into the run the clock stays within the day.
  HeadlessOptions options = StartingAt(3600);
  // Raised so that the limit cannot cut the long wait short.
  options.stopAfter = 1e7;
  HeadlessHost host(options);
  Console console(host, host.Observer());
  // 3600 + 266400 = 270000 s, which is three whole days and 10800 s: 03:00 on the fourth of
  // January.
  console.Wait(3 * 86400 + 7200);
  EXPECT_EQ(console.TimeText(), "03:00:00");
  EXPECT_EQ(console.DateText(), "01-04-2000");
}

TEST(VirtualClock, ReadingJustBeforeMidnightStaysBelowADay) {
  // Floats of this size are 1/128 s apart, so rounding to the nearest would turn 86399.999 into
  // 86400, a time no day has. The reading must come out below that.
  HeadlessOptions options = StartingAt(86399.999);
  // Without a cost, taking the reading does not move the time.
  options.clockReadCost = 0;
  HeadlessHost host(options);
  Console console(host, host.Observer());
  const float reading = console.ClockSeconds();
  EXPECT_LT(reading, 86400.0f);
  EXPECT_GT(reading, 86399.9f);
}

TEST(VirtualClock, TheRunEndsWhenTheTimeIsUp) {
  const std::vector<std::pair<const char*, std::function<void(Console&)>>> loops = {
      {"busy clock reads", [](Console& c) { c.ClockSeconds(); }},
      {"key polls", [](Console& c) { c.PollKey(); }},
      {"waits", [](Console& c) { c.Wait(0.7); }},
      {"tunes", [](Console& c) { c.PlayMusic("l8c"); }},
  };
  for (const auto& loop : loops) {
    // Named apart: clang 14 cannot capture a structured binding in a lambda.
    const char* name = loop.first;
    const std::function<void(Console&)>& step = loop.second;
    HeadlessOptions options;
    options.stopAfter = 10;
    HeadlessHost host(options);
    Console console(host, host.Observer());
    Stop stop = StopOf([&] {
      for (;;) step(console);
    });
    EXPECT_EQ(stop.then, Stop::Then::EndProgram) << name;
    EXPECT_EQ(stop.status, 0) << name;
    EXPECT_GE(host.Elapsed(), 10) << name;
    // Shows that a wait is cut at the limit: fourteen steps of 0.7 s make 9.8, and a whole
    // fifteenth would reach 10.5.
    EXPECT_LT(host.Elapsed(), 10.25) << name;
  }
  HeadlessOptions options;
  options.stopAfter = 10;
  HeadlessHost host(options);
  Console console(host, host.Observer());
  StopOf([&] { console.SleepOrKey(1000); });
  EXPECT_DOUBLE_EQ(host.Elapsed(), 10);  // a long wait stops right at the limit
}

// A small program: it seeds from the clock, draws, prints and plays by chance, reacts to
// keys and waits, until the time is up.
std::vector<std::string> TraceOfARun() {
  // Ten seconds before midnight, so the key at 3 s falls before it and the two at 12.25 s after
  // it.
  HeadlessOptions options = StartingAt(86390);
  options.stopAfter = 30;
  HeadlessHost host(options);
  host.PressKeyAt(3, key::F1);
  host.PressKeyAt(12.25, key::Space);
  host.PressKeyAt(12.25, "x");
  Console console(host, host.Observer());
  StopOf([&] {
    // The seed comes from the simulated clock, so the chances are the same in each run.
    console.SeedRandom(console.ClockSeconds());
    for (int pass = 1;; ++pass) {
      const float chance = console.RandomFraction();
      console.DrawCircle(static_cast<int>(chance * 640), 240, 20, pass % 16);
      if (chance > 0.9f) console.PlayMusic("l24o4a-");
      const std::string key = console.PollKey();
      if (!key.empty()) {
        console.MoveCursor(1, 1);
        console.PrintText(console.TimeText() + " " + console.DateText(), Line::End);
        console.PrintNumber(pass);
      }
      console.SleepOrKey(0.05f);
    }
  });
  std::vector<std::string> trace = host.TraceLines();
  // Adds the final time and frame count, so runs that differ only there are told apart too.
  trace.push_back(std::to_string(host.Elapsed()) + " " + std::to_string(host.FramesPresented()));
  return trace;
}

TEST(VirtualClock, TwoRunsWithTheSameInputsAreIdentical) {
  const std::vector<std::string> first = TraceOfARun();
  EXPECT_GT(first.size(), 5u);
  EXPECT_EQ(first, TraceOfARun());
  // The keys were seen at their times, across midnight.
  bool sawMidnight = false;
  // The keys at 12.25 s arrive about two seconds past midnight, and the program prints the time
  // when it sees them.
  for (const std::string& line : first) sawMidnight |= line.find("00:00:0") != std::string::npos;
  EXPECT_TRUE(sawMidnight);
}

TEST(VirtualClock, TraceLinesCarryTheSecondsSinceTheStart) {
  HeadlessHost host;
  Console console(host, host.Observer());
  host.Advance(12);
  console.NoteWorld(1);
  // A step this small shows only in the fourth decimal, so the trace has to keep four.
  host.Advance(0.0002);
  console.NoteWorld(2);
  const std::vector<std::string> expected = {"12.0000 WORLD 1", "12.0002 WORLD 2"};
  EXPECT_EQ(host.TraceLines(), expected);

  HeadlessOptions quiet;
  quiet.keepTrace = false;
  HeadlessHost silent(quiet);
  Console other(silent);
  other.NoteWorld(1);
  EXPECT_TRUE(silent.TraceLines().empty());
}

TEST(VirtualClock, FramesArePresentedOnlyWhenThePictureChanged) {
  HeadlessHost host;
  Console console(host, host.Observer());
  console.PollKey();
  EXPECT_EQ(host.FramesPresented(), 0u);
  console.SetPixel(1, 1, 4);
  console.PollKey();
  console.PollKey();
  console.Wait(1);
  // Three chances to present, but one changed pixel: only the first may count as a frame.
  EXPECT_EQ(host.FramesPresented(), 1u);
  console.SetPixel(2, 1, 4);
  console.Wait(1);
  EXPECT_EQ(host.FramesPresented(), 2u);
}

TEST(VirtualClock, StartingTheProgramFileContinuesInTheSameProcess) {
  HeadlessHost host;
  std::string error;
  EXPECT_TRUE(host.StartProgramFile("drels2.exe", error));
  EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace drels
