/*
 * Checks how a screen saver's command line turns into a mode and a window number. A table pairs
 * argument lists with the expected outcome, and one loop passes each row to
 * ReadWindowsSaverOptions and compares the return value, error text, mode and window. A second
 * test pins the full wording of three error messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/windows_saver_options.h"

namespace drels {
namespace {

using Mode = WindowsSaverOptions::Mode;

// Refused rows expect Mode::Program and window 0, so a failed read must not leave half-read values
// behind.
struct WindowsSaverCase {
  std::vector<std::string> args;
  // With no arguments this flag alone picks the mode: Program when false, Settings when true.
  bool saverFile;  // started as a .scr file
  bool ok;
  Mode mode;
  // Covers the full 64 bits: 18446744073709551615 is accepted, and one more must be refused rather
  // than wrap to 0.
  std::uint64_t window;
};

TEST(WindowsSaverOptions, TheFormsWindowsUses) {
  const WindowsSaverCase cases[] = {
      {{}, false, true, Mode::Program, 0},
      {{}, true, true, Mode::Settings, 0},  // "Configure" in Explorer starts a .scr bare
      {{"/s"}, true, true, Mode::FullScreen, 0},
      {{"/S"}, true, true, Mode::FullScreen, 0},
      {{"-s"}, false, true, Mode::FullScreen, 0},
      {{"/p", "1234"}, true, true, Mode::Preview, 1234},
      {{"/p:1234"}, true, true, Mode::Preview, 1234},
      {{"/P:0001234"}, true, true, Mode::Preview, 1234},
      {{"/c"}, true, true, Mode::Settings, 0},
      {{"/c:1234"}, true, true, Mode::Settings, 1234},
      {{"/C", "99"}, true, true, Mode::Settings, 99},
      {{"/p", "18446744073709551615"}, true, true, Mode::Preview, 18446744073709551615u},
      {{"/?"}, true, true, Mode::Help, 0},
      {{"--help", "/s"}, false, true, Mode::Help, 0},
      {{"--version"}, false, true, Mode::Version, 0},
      // A window that is no number above 0, or none at all.
      {{"/p"}, true, false, Mode::Program, 0},
      {{"/p:"}, true, false, Mode::Program, 0},
      {{"/p", "0"}, true, false, Mode::Program, 0},
      {{"/p", "-5"}, true, false, Mode::Program, 0},
      {{"/p", "0x10"}, true, false, Mode::Program, 0},
      {{"/p:12ab"}, true, false, Mode::Program, 0},
      {{"/p", "18446744073709551616"}, true, false, Mode::Program, 0},
      {{"/p", std::string(5000, '9')}, true, false, Mode::Program, 0},
      {{"/c:"}, true, false, Mode::Program, 0},
      {{"/c", "window"}, true, false, Mode::Program, 0},
      // What Windows never sends.
      {{"/s:1"}, true, false, Mode::Program, 0},
      {{"/a"}, true, false, Mode::Program, 0},
      {{"/sx"}, true, false, Mode::Program, 0},
      {{"s"}, true, false, Mode::Program, 0},
      {{"/"}, true, false, Mode::Program, 0},
      {{""}, true, false, Mode::Program, 0},
      {{"/s", "/p", "12"}, true, false, Mode::Program, 0},
      {{"/p", "12", "extra"}, true, false, Mode::Program, 0},
  };
  for (const WindowsSaverCase& c : cases) {
    std::string label = c.saverFile ? ".scr" : ".exe";
    // Cut to 40 characters because one row passes 5000 nines.
    for (const std::string& a : c.args) label += " \"" + a.substr(0, 40) + "\"";
    SCOPED_TRACE(label);
    WindowsSaverOptions options;
    options.window = 777;  // what was there before is not kept
    std::string error;
    EXPECT_EQ(ReadWindowsSaverOptions(c.args, c.saverFile, options, error), c.ok);
    // The error text must be empty exactly when the read succeeds; a refusal without a reason
    // fails here.
    EXPECT_EQ(error.empty(), c.ok) << error;
    EXPECT_EQ(options.mode, c.mode);
    EXPECT_EQ(options.window, c.window);
  }
}

TEST(WindowsSaverOptions, MessagesNameWhatWasWrong) {
  // Both variables are shared by the three calls, so each call has to replace the previous
  // message, not add to it.
  WindowsSaverOptions options;
  std::string error;
  ReadWindowsSaverOptions({"/p"}, true, options, error);
  EXPECT_EQ(error, "missing window after /p");
  ReadWindowsSaverOptions({"/p:0x1"}, true, options, error);
  EXPECT_EQ(error, "bad window \"0x1\" (expected a decimal number above 0)");
  ReadWindowsSaverOptions({"/s", "now"}, true, options, error);
  EXPECT_EQ(error, "unexpected argument \"now\" after \"/s\"");
}

}  // namespace
}  // namespace drels
