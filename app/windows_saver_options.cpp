/*
 * Turns the arguments of a screen saver start into a mode and, for two of the modes, a window
 * number. The public function resets the result, lets Read fill it in and resets it again on
 * failure, so the caller gets either a complete answer or the defaults and a reason in `error`.
 * Read chooses the mode by the first argument and counts in `used` how many arguments that took,
 * so that leftovers can be refused.
 */
#include "app/windows_saver_options.h"

#include <limits>
#include <utility>

namespace drels {
namespace {

using Mode = WindowsSaverOptions::Mode;

// A window handle as Windows writes it on a saver's command line: decimal digits, above 0.
bool ParseWindow(const std::string& text, std::uint64_t& window) {
  if (text.empty()) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so the value never wraps. 18446744073709551615 still fits; with a
    // last digit of 6 the bound drops to 1844674407370955160, below the 1844674407370955161 read
    // so far, and the text is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  if (value == 0) return false;
  // Written only once the whole text has passed, so a refused text leaves `window` as it was.
  window = value;
  return true;
}

bool Fail(std::string message, std::string& error) {
  error = std::move(message);
  return false;
}

bool BadWindow(const std::string& text, std::string& error) {
  return Fail("bad window \"" + text + "\" (expected a decimal number above 0)", error);
}

bool Read(const std::vector<std::string>& args, bool saverFile, WindowsSaverOptions& options,
          std::string& error) {
  if (args.empty()) {
    options.mode = saverFile ? Mode::Settings : Mode::Program;
    return true;
  }
  const std::string& first = args[0];
  std::size_t used = 1;
  // Asked for alone, whatever follows.
  if (first == "/?" || first == "-h" || first == "--help" || first == "-help") {
    options.mode = Mode::Help;
    return true;
  }
  if (first == "--version" || first == "-version") {
    options.mode = Mode::Version;
    return true;
  }
  // The third character must be a colon, so "/p5" is refused and not read as window 5.
  if (first.size() >= 2 && (first[0] == '/' || first[0] == '-') &&
      (first.size() == 2 || first[2] == ':')) {
    // The letter, and the number after a colon when there is one.
    const bool joined = first.size() > 2;
    // "/c:123" leaves "123"; "/p:" leaves nothing, which ParseWindow refuses.
    const std::string number = joined ? first.substr(3) : std::string();
    switch (first[1]) {
      case 's':
      case 'S':
        if (joined) return Fail("unknown argument \"" + first + "\"", error);
        options.mode = Mode::FullScreen;
        break;
      case 'p':
      case 'P':
        options.mode = Mode::Preview;
        if (joined) {
          if (!ParseWindow(number, options.window)) return BadWindow(number, error);
        } else if (args.size() < 2) {
          return Fail("missing window after " + first, error);
        } else if (!ParseWindow(args[1], options.window)) {
          return BadWindow(args[1], error);
        } else {
          used = 2;
        }
        break;
      case 'c':
      case 'C':
        options.mode = Mode::Settings;
        if (joined) {
          if (!ParseWindow(number, options.window)) return BadWindow(number, error);
        } else if (args.size() >= 2) {
          // The window is optional here, but an argument that follows must be one.
          if (!ParseWindow(args[1], options.window)) return BadWindow(args[1], error);
          used = 2;
        }
        break;
      default:
        return Fail("unknown argument \"" + first + "\"", error);
    }
  } else {
    return Fail("unknown argument \"" + first + "\"", error);
  }
  // "/s 5" fails here because `used` is still 1, while "/p 5" passes with 2.
  if (args.size() > used) {
    return Fail("unexpected argument \"" + args[used] + "\" after \"" + first + "\"", error);
  }
  return true;
}

}  // namespace

bool ReadWindowsSaverOptions(const std::vector<std::string>& args, bool saverFile,
                             WindowsSaverOptions& options, std::string& error) {
  options = WindowsSaverOptions{};
  error.clear();
  if (Read(args, saverFile, options, error)) return true;
  options = WindowsSaverOptions{};  // nothing half read
  return false;
}

}  // namespace drels
