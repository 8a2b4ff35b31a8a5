/*
 * Checks how ReadSaverOptions combines the command line with the value of XSCREENSAVER_WINDOW.
 * Either source can supply a window id, and the option beats the variable. Both tests walk a
 * table, first comparing the result with `ok` and then looking at the options of accepted rows
 * only. The variable is passed in as an argument, so the tests leave the real environment alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/saver_options.h"

namespace drels {
namespace {

// One row: the input, then the expected outcome. When `ok` is false the last two fields are not
// compared.
struct SaverCase {
  std::vector<std::string> args;
  const char* saverWindow;  // XSCREENSAVER_WINDOW, nullptr when unset
  bool ok;
  bool screenSaver;
  unsigned long windowId;
};

TEST(SaverOptions, XScreenSaversConventions) {
  // An id may be decimal or hexadecimal: 44040199 and 0x2a00007 are the same number. It must lie
  // between 1 and 0xFFFFFFFF, and the value decides, not the number of digits: 42 after a long run
  // of zeros passes, 0x100000000 does not. An empty variable counts as unset, but an empty option
  // value is refused.
  const SaverCase cases[] = {
      {{}, nullptr, true, false, 0},
      {{}, "", true, false, 0},
      {{"-root"}, nullptr, true, true, 0},
      {{"-root"}, "0x2a00007", true, true, 0x2a00007},  // the daemon's window, given with -root
      {{}, "44040199", true, true, 44040199},
      {{"-window-id", "0x2A00007"}, nullptr, true, true, 0x2a00007},
      {{"-window-id", "1234"}, "0x99", true, true, 1234},  // the option wins
      {{"-root", "-window-id", "77"}, nullptr, true, true, 77},
      {{"-window-id"}, nullptr, false, false, 0},
      {{"-window-id", "0"}, nullptr, false, false, 0},
      {{"-window-id", "0x"}, nullptr, false, false, 0},
      {{"-window-id", "12ab"}, nullptr, false, false, 0},
      {{"-window-id", "-5"}, nullptr, false, false, 0},
      {{"-window-id", "0x100000000"}, nullptr, false, false, 0},
      {{"-window-id", "99999999999999999999999"}, nullptr, false, false, 0},
      {{}, "window", false, false, 0},
      {{"--root"}, nullptr, true, true, 0},
      {{"--window-id", "0x10"}, nullptr, true, true, 16},
      {{"---root"}, nullptr, false, false, 0},
      {{"-fps"}, nullptr, false, false, 0},
      // Refused whole, wherever they come from: nothing is read up to the first wrong character.
      {{"-window-id", ""}, nullptr, false, false, 0},
      {{"-window-id", "0x2a00007junk"}, nullptr, false, false, 0},
      {{"-window-id", "77 "}, nullptr, false, false, 0},
      {{"-window-id", "+77"}, nullptr, false, false, 0},
      {{"-window-id", std::string(5000, '9')}, nullptr, false, false, 0},
      {{"-window-id", "00000000000000000000000000042"}, nullptr, true, true, 42},
      {{"-window-id", "0xFFFFFFFF"}, nullptr, true, true, 0xFFFFFFFF},
      {{}, "0", false, false, 0},
      {{}, "-1", false, false, 0},
      {{}, "0x", false, false, 0},
      {{}, "0x100000000", false, false, 0},
      {{}, "44040199x", false, false, 0},
  };
  for (const SaverCase& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    // A null pointer must not be appended to a string, so an unset variable gets a label of its
    // own.
    SCOPED_TRACE(label + "XSCREENSAVER_WINDOW=" + (c.saverWindow ? c.saverWindow : "(unset)"));
    SaverOptions options;
    std::string error;
    EXPECT_EQ(ReadSaverOptions(c.args, c.saverWindow, options, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(options.screenSaver, c.screenSaver);
      EXPECT_EQ(options.windowId, c.windowId);
      // Success must leave the error text empty, just as a refusal must fill it.
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error, "");
    }
  }
}

// --help and --version ask for that alone, read in order with the rest.
TEST(SaverOptions, HelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    const char* saverWindow;
    bool ok;
    bool help;
    bool version;
  };
  // Order decides: --help before --bogus wins because reading ends there, while --bogus before
  // --help is refused first.
  const Case cases[] = {
      {{"--help"}, nullptr, true, true, false},
      {{"-help"}, nullptr, true, true, false},
      {{"-h"}, nullptr, true, true, false},
      {{"--version"}, nullptr, true, false, true},
      {{"-version"}, nullptr, true, false, true},
      {{"-root", "--help"}, nullptr, true, true, false},
      {{"--help", "--bogus"}, nullptr, true, true, false},
      {{"--version"}, "not a window", true, false, true},  // nothing runs, so no window is read
      {{"--bogus", "--help"}, nullptr, false, false, false},
      {{"-window-id", "--help"}, nullptr, false, false, false},  // a window id that is no number
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    SaverOptions options;
    std::string error;
    EXPECT_EQ(ReadSaverOptions(c.args, c.saverWindow, options, error), c.ok);
    // A refused line promises nothing about the options, so they are not examined.
    if (!c.ok) continue;
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
    // This holds after -root too: in `-root --help` the request for help leaves no screen saver to
    // run.
    EXPECT_FALSE(options.screenSaver);
  }
}

}  // namespace
}  // namespace drels
