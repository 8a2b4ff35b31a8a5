/*
 * Decides from the arguments and the environment value whether the program runs as a screen saver,
 * and in which window. The arguments are read first, and the environment fills in the window when
 * they name none. Zero stays free to mean the root window, so an id of 0 is refused wherever it
 * comes from.
 */
#include "app/saver_options.h"

#include <cerrno>
#include <cstdlib>

namespace drels {
namespace {

// A window id in decimal or 0x hex, above 0, in an X11 id's 32 bits.
bool ParseWindowId(const std::string& text, unsigned long& id) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
  // Checked before the conversion because strtoull would also take leading blanks and a sign, and
  // would turn "-1" into a huge number. A bare "0x" is too short to count as hex and fails here on
  // its "x".
  if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
  if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFull) return false;
  id = static_cast<unsigned long>(value);
  return true;
}

bool BadWindowId(const std::string& text, const std::string& where, std::string& error) {
  error =
      "bad window id \"" + text + "\"" + where + " (expected a number above 0, decimal or 0x hex)";
  return false;
}

}  // namespace

bool ReadSaverOptions(const std::vector<std::string>& args, const char* saverWindow,
                      SaverOptions& options, std::string& error) {
  bool root = false;
  bool given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-help" || args[i] == "-h") {
      // Drops what earlier arguments set, such as a window id, so that help or the version stands
      // alone.
      options = SaverOptions{};
      options.help = true;
      return true;
    }
    if (args[i] == "--version" || args[i] == "-version") {
      options = SaverOptions{};
      options.version = true;
      return true;
    }
    // XScreenSaver's own settings spell the options with two dashes.
    if (args[i] == "-root" || args[i] == "--root") {
      root = true;
    } else if (args[i] == "-window-id" || args[i] == "--window-id") {
      if (i + 1 >= args.size()) {
        error = "missing window id after -window-id";
        return false;
      }
      if (!ParseWindowId(args[++i], options.windowId)) return BadWindowId(args[i], "", error);
      given = true;
    } else {
      error = "unknown argument \"" + args[i] + "\"";
      return false;
    }
  }
  // An empty variable counts as unset. With -window-id given the variable is not read, so a bad
  // value in it does no harm then.
  if (!given && saverWindow != nullptr && *saverWindow != '\0') {
    if (!ParseWindowId(saverWindow, options.windowId)) {
      return BadWindowId(saverWindow, " in XSCREENSAVER_WINDOW", error);
    }
    given = true;
  }
  options.screenSaver = root || given;
  return true;
}

}  // namespace drels
