// The screen saver's command line and XSCREENSAVER_WINDOW: the whole input as arguments (one a
// line) with its first line as the variable, and the first line alone as the window id of
// -window-id and as the variable, each checked against a reading of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/saver_options.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/split.h"

namespace {

using drels::ReadSaverOptions;
using drels::SaverOptions;

// An X11 window id: decimal digits, or 0x and hex digits, and nothing else, above 0 and within
// 32 bits. Read digit by digit, stopping as soon as the value is too large for any length.
bool ReadWindowId(const std::string& text, unsigned long& id) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = std::string_view(text).substr(hex ? 2 : 0);
  if (digits.empty()) return false;
  const unsigned base = hex ? 16 : 10;
  std::uint64_t value = 0;
  for (const char c : digits) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value * base + digit;
    if (value > 0xFFFFFFFFull) return false;  // more digits only make it larger
  }
  if (value == 0) return false;
  id = static_cast<unsigned long>(value);
  return true;
}

bool IsHelp(const std::string& arg) {
  return arg == "--help" || arg == "-help" || arg == "-h";
}
bool IsVersion(const std::string& arg) {
  return arg == "--version" || arg == "-version";
}
bool IsRoot(const std::string& arg) {
  return arg == "-root" || arg == "--root";
}
bool IsWindowId(const std::string& arg) {
  return arg == "-window-id" || arg == "--window-id";
}

// The arguments and the variable, read as the program reads them, must give what they say.
void CheckParsed(const std::vector<std::string>& args, const char* saverWindow) {
  SaverOptions options;
  std::string error;
  const bool ok = ReadSaverOptions(args, saverWindow, options, error);
  FUZZ_CHECK(ok == error.empty());

  // What the arguments ask, read here in order: the first thing wrong ends the reading.
  bool expectOk = true;
  bool help = false;
  bool version = false;
  bool root = false;
  bool given = false;
  unsigned long id = 0;
  for (std::size_t i = 0; i < args.size() && expectOk && !help && !version; ++i) {
    if (IsHelp(args[i])) {
      help = true;
    } else if (IsVersion(args[i])) {
      version = true;
    } else if (IsRoot(args[i])) {
      root = true;
    } else if (IsWindowId(args[i]) && i + 1 < args.size() && ReadWindowId(args[i + 1], id)) {
      given = true;
      ++i;
    } else {
      expectOk = false;
    }
  }
  if (expectOk && !help && !version && !given && saverWindow != nullptr && *saverWindow != '\0') {
    expectOk = ReadWindowId(saverWindow, id);
    given = expectOk;
  }
  FUZZ_CHECK(ok == expectOk);
  if (!ok) return;
  FUZZ_CHECK(options.help == help && options.version == version);
  if (help || version) {
    FUZZ_CHECK(!options.screenSaver && options.windowId == 0);
    return;
  }
  FUZZ_CHECK(options.screenSaver == (root || given));
  FUZZ_CHECK(options.windowId == (given ? id : 0));
  FUZZ_CHECK(options.windowId <= 0xFFFFFFFFul);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = Split(input, '\n');
  const std::string& first = lines[0];

  CheckParsed(lines, nullptr);
  CheckParsed(lines, first.c_str());
  CheckParsed({"-window-id", first}, nullptr);
  CheckParsed({}, first.c_str());
  CheckParsed({"-root"}, first.c_str());
  return 0;
}
