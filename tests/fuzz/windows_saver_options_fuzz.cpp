// The Windows screen saver's command line: the whole input as arguments (one a line), read as
// the .exe and as the .scr, each checked against a reading of its own; and the first line as
// the number of /p and /c, in both of their forms.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/windows_saver_options.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/split.h"

namespace {

using drels::ReadWindowsSaverOptions;
using drels::WindowsSaverOptions;
using Mode = WindowsSaverOptions::Mode;

// Decimal digits and nothing else, above 0 and within 64 bits, read digit by digit with the
// value kept as a decimal string's length and order (no arithmetic that could overflow).
bool ReadWindow(const std::string& text, std::uint64_t& window) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  const std::string largest = "18446744073709551615";
  if (digits.empty()) return false;
  if (digits.size() > largest.size()) return false;
  if (digits.size() == largest.size() && digits > largest) return false;
  window = std::stoull(digits);
  return true;
}

// The switch ("/x" or "-x") and the letter, lower case; 0 when `arg` is none.
char SwitchLetter(const std::string& arg) {
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return 0;
  if (arg.size() > 2 && arg[2] != ':') return 0;
  const char c = arg[1];
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void CheckParsed(const std::vector<std::string>& args, bool saverFile) {
  WindowsSaverOptions options;
  std::string error;
  const bool ok = ReadWindowsSaverOptions(args, saverFile, options, error);
  FUZZ_CHECK(ok == error.empty());
  if (!ok) FUZZ_CHECK(options.mode == Mode::Program && options.window == 0);

  bool expectOk = false;
  Mode mode = Mode::Program;
  std::uint64_t window = 0;
  std::size_t used = 1;
  if (args.empty()) {
    expectOk = true;
    mode = saverFile ? Mode::Settings : Mode::Program;
    used = 0;
  } else if (args[0] == "/?" || args[0] == "-h" || args[0] == "--help" || args[0] == "-help") {
    expectOk = true;
    mode = Mode::Help;
    used = args.size();
  } else if (args[0] == "--version" || args[0] == "-version") {
    expectOk = true;
    mode = Mode::Version;
    used = args.size();
  } else {
    const char letter = SwitchLetter(args[0]);
    const bool joined = args[0].size() > 2;
    const std::string number = joined ? args[0].substr(3) : std::string();
    if (letter == 's') {
      expectOk = !joined;
      mode = Mode::FullScreen;
    } else if (letter == 'p') {
      mode = Mode::Preview;
      if (joined) {
        expectOk = ReadWindow(number, window);
      } else if (args.size() >= 2) {
        expectOk = ReadWindow(args[1], window);
        used = 2;
      }
    } else if (letter == 'c') {
      mode = Mode::Settings;
      expectOk = true;
      if (joined) {
        expectOk = ReadWindow(number, window);
      } else if (args.size() >= 2) {
        expectOk = ReadWindow(args[1], window);
        used = 2;
      }
    }
  }
  if (args.size() > used) expectOk = false;
  FUZZ_CHECK(ok == expectOk);
  if (!ok) return;
  FUZZ_CHECK(options.mode == mode);
  FUZZ_CHECK(options.window == window);
  FUZZ_CHECK(options.mode != Mode::Preview || options.window > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = Split(input, '\n');
  const std::string& first = lines[0];

  CheckParsed(lines, false);
  CheckParsed(lines, true);
  CheckParsed({"/p", first}, true);
  CheckParsed({"/p:" + first}, true);
  CheckParsed({"/c:" + first}, true);
  CheckParsed({}, true);
  return 0;
}
