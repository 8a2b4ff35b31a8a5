/*
 * Checks how the words of a command line become a RunnerOptions or a refusal with a message. The
 * tests hand a list of words to Parse and compare the fields or the error text that come back; the
 * last one asks KeyTextForName directly for the text of a named key. Where many cases share a
 * loop, the options and the error are made anew on each turn, so that no case sees what an earlier
 * one set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "console/keys.h"

namespace drels {
namespace {

// Taking a vector lets a test write its words as a braced list in the call. The answer comes back
// in three parts: the return value, the options and the error text.
bool Parse(const std::vector<std::string>& args, RunnerOptions& options, std::string& error) {
  return ParseRunnerArguments(args, options, error);
}

// The build, time, date and end given here all differ from the defaults that the next test pins,
// so a flag that is accepted but not stored shows up.
TEST(RunnerArguments, ReadsEveryFlag) {
  RunnerOptions o;
  std::string error;
  ASSERT_TRUE(
      Parse({"--build",      "nl",         "--start", "23:59:30",
             "--date",       "02-29-2024", "--keys",  "45:F5 45.5:F2  60:Enter 61:x 62:Space",
             "--until",      "90",         "--dir",   "/tmp",
             "--screenshot", "a.png",      "--text",  "a.txt",
             "--trace",      "t.txt",      "--wav",   "a.wav"},
            o, error))
      << error;
  EXPECT_TRUE(o.dutch);
  // The time of day is held in seconds since midnight: 82800 + 3540 + 30 = 86370.
  EXPECT_DOUBLE_EQ(o.startTimeOfDay, 23 * 3600 + 59 * 60 + 30);
  EXPECT_EQ(o.month, 2);
  EXPECT_EQ(o.day, 29);
  EXPECT_EQ(o.year, 2024);
  // The two blanks before 60:Enter must not count as an empty key press, which would make six.
  ASSERT_EQ(o.keys.size(), 5u);
  EXPECT_DOUBLE_EQ(o.keys[1].first, 45.5);
  EXPECT_EQ(o.keys[1].second, key::F2);
  EXPECT_EQ(o.keys[2].second, key::Enter);
  // A single character needs no name: it stands for itself.
  EXPECT_EQ(o.keys[3].second, "x");
  EXPECT_EQ(o.keys[4].second, key::Space);
  EXPECT_DOUBLE_EQ(o.until, 90);
  EXPECT_EQ(o.dir, "/tmp");
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_EQ(o.wav, "a.wav");
}

TEST(RunnerArguments, DefaultsAreTheEnglishBuildAtNoonOnNewYearsDay2000) {
  RunnerOptions o;
  std::string error;
  ASSERT_TRUE(Parse({}, o, error));
  EXPECT_FALSE(o.dutch);
  EXPECT_DOUBLE_EQ(o.startTimeOfDay, 12 * 3600);
  // Month, day and the last two digits of the year are packed into one number: 1 * 10000 + 1 * 100
  // + 0 = 10100.
  EXPECT_EQ(o.month * 10000 + o.day * 100 + o.year % 100, 10100);
  EXPECT_DOUBLE_EQ(o.until, 86400);
}

// A GIF of a whole virtual day is a file of gigabytes: without --until a run with --gif ends
// after ten virtual minutes; asked for, a day is still had.
TEST(RunnerArguments, AGifRunLastsTenMinutesUnlessToldOtherwise) {
  // The third case puts --until before --gif, so the shorter limit must not overwrite a value
  // already read. The last case shows that a capture without --gif keeps the whole day, 86400
  // seconds.
  const struct {
    std::vector<std::string> args;
    double until;
  } cases[] = {{{"--gif", "a.gif"}, 600},
               {{"--gif", "a.gif", "--until", "86400"}, 86400},
               {{"--until", "30", "--gif", "a.gif", "--gif-from", "29.5"}, 30},
               {{"--text", "a.txt"}, 86400}};
  for (const auto& c : cases) {
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(Parse(c.args, o, error)) << error;
    EXPECT_DOUBLE_EQ(o.until, c.until) << c.args[0];
  }
}

TEST(RunnerArguments, CapturesThatCannotBeMadeAreRefusedBeforeTheRun) {
  // The first pair spells one path in two ways, so comparing the texts alone would miss it. The
  // last two cases sit on the boundary: a GIF that starts exactly at the end, 0 of 0 or 600 of 600
  // seconds, is refused too.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--text", "out/a", "--trace", "out//./a"},
       "--text and --trace name one file, out//./a: each capture needs a file of its own"},
      {{"--gif", "x.gif", "--screenshot", "x.gif"},
       "--screenshot and --gif name one file, x.gif: each capture needs a file of its own"},
      {{"--gif-from", "5"}, "--gif-from needs --gif (the file of the GIF it starts)"},
      {{"--gif-from", "40", "--until", "30", "--gif", "a.gif"},
       "--gif-from 40 is not before the end of the run (30 virtual seconds)"},
      {{"--gif", "a.gif", "--until", "0"},
       "--gif-from 0 is not before the end of the run (0 virtual seconds)"},
      {{"--gif", "a.gif", "--gif-from", "600"},
       "--gif-from 600 is not before the end of the run (600 virtual seconds, as a run with "
       "--gif lasts without --until)"},
  };
  for (const auto& c : cases) {
    RunnerOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(RunnerArguments, RejectsBadArgumentsWithAReason) {
  // Several entries miss by a single step: 24:00:00, February 30, month 13, F13. The times with -0
  // would come to valid numbers if the sign were let through, and nan compares false with both
  // ends of a range, so a check for too small or too large does not catch it.
  const std::vector<std::vector<std::string>> bad = {{"--build", "fr"},
                                                     {"--start", "24:00:00"},
                                                     {"--start", "12:00"},
                                                     {"--start", "14:-0:00"},
                                                     {"--start", "-0:-0:-0"},
                                                     {"--date", "02-30-2023"},
                                                     {"--date", "13-01-2000"},
                                                     {"--keys", "45F5"},
                                                     {"--keys", "x:F5"},
                                                     {"--keys", "1:F13"},
                                                     {"--until", "-1"},
                                                     {"--until", "nan"},
                                                     {"--until", "90000"},
                                                     {"--frobnicate", "1"},
                                                     {"--until"},
                                                     {"stray"},
                                                     {"--dir", ""}};
  for (const auto& args : bad) {
    RunnerOptions o;
    std::string error;
    EXPECT_FALSE(Parse(args, o, error)) << args[0];
    // Only the presence of a reason is asked for here; the exact wording is pinned by the tests
    // with an error column.
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(RunnerArguments, AValueOutOfItsRangeIsRefusedWithTheRange) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--until", "90000"},
       "bad value \"90000\" for --until (expected virtual seconds from 0 to 86400)"},
      {{"--start", "24:00:00"},
       "bad value \"24:00:00\" for --start (expected HH:MM:SS, from 00:00:00 to 23:59:59)"},
      {{"--build", "fr"}, "bad value \"fr\" for --build (expected en or nl)"},
  };
  for (const auto& c : cases) {
    RunnerOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error));
    EXPECT_EQ(error, c.error);
  }
}

// Parse answers true with `help` set, so success alone does not mean that a run was asked for.
TEST(RunnerArguments, HelpAsksForTheUsageWhereverItStands) {
  // The type named on the first list gives the loop its element type; the bare lists after it
  // could not supply one.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"--build", "nl", "-h"}, {"--help", "--until", "9"}}) {
    RunnerOptions o;
    std::string error;
    EXPECT_TRUE(Parse(args, o, error)) << error;
    EXPECT_TRUE(o.help);
  }
}

TEST(RunnerArguments, VersionAsksForTheVersion) {
  RunnerOptions o;
  std::string error;
  EXPECT_TRUE(Parse({"--version"}, o, error)) << error;
  EXPECT_TRUE(o.version);
}

// What the message says of a bad argument: what it is, and the argument as a terminal shows it
// (control characters escaped, a long value cut).
TEST(RunnerArguments, TheMessageNamesTheArgumentReadably) {
  // The message shows the first 160 bytes of this value and counts the rest: 100000 - 160 = 99840.
  const std::string longKeys(100000, 'k');
  // An unknown option is reported as unknown whether or not a word follows it, never as one that
  // lacks its value. The case with an escape character expects it spelled out as \x1B, so that a
  // terminal prints the message instead of obeying it.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--foo"}, "unknown option \"--foo\""},
      {{"--until", "5", "--foo"}, "unknown option \"--foo\""},
      {{"--foo", "1"}, "unknown option \"--foo\""},
      {{"--until"}, "missing value after --until"},
      {{"stray"}, "unexpected argument \"stray\""},
      {{"--build", "e\x1b[2Jn\n"}, "bad value \"e\\x1B[2Jn\\n\" for --build (expected en or nl)"},
      {{"--keys", longKeys},
       "bad key press \"" + std::string(160, 'k') +
           "\" (and 99840 bytes more) (expected T:KEY, "
           "e.g. 45:F5)"},
  };
  for (const auto& c : cases) {
    RunnerOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(RunnerArguments, KeyNamesGiveTheirKeyTexts) {
  const std::vector<std::pair<std::string, std::string_view>> names = {
      {"F1", key::F1},     {"F11", key::F11},     {"F12", key::F12},       {"Up", key::Up},
      {"Down", key::Down}, {"Left", key::Left},   {"Right", key::Right},   {"Esc", key::Escape},
      {"Plus", key::Plus}, {"Minus", key::Minus}, {"Period", key::Period}, {"0", key::Zero}};
  for (const auto& [name, text] : names) {
    std::string keyText;
    ASSERT_TRUE(KeyTextForName(name, keyText)) << name;
    EXPECT_EQ(keyText, text) << name;
  }
  std::string keyText;
  // A refusal is told by the return value alone; the test asks nothing of keyText after one.
  EXPECT_FALSE(KeyTextForName("Shift", keyText));
  EXPECT_FALSE(KeyTextForName("", keyText));
}

}  // namespace
}  // namespace drels
