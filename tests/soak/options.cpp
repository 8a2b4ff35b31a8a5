/*
 * Reads the command line as pairs of a name and a value, hands each value to the converter for its
 * name and stores the result straight in the Options. The first mistake ends the reading with a
 * message, and what was stored before it stays, so the options are complete only after a true
 * return.
 */
#include "tests/soak/options.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace drels::soak {
namespace {

bool ParseBuild(const std::string& value, Options& options, std::string& error) {
  options.buildName = value;
  if (value == "en") {
    options.build = &EnglishBuild();
  } else if (value == "nl") {
    options.build = &DutchBuild();
  } else {
    error = "--build must be en or nl, not " + value;
    return false;
  }
  return true;
}

bool ParseHours(const std::string& value, Options& options, std::string& error) {
  char* end = nullptr;
  options.hours = std::strtod(value.c_str(), &end);
  // Text left after the number, as in "2h", is refused. Written as !(hours > 0), the test also
  // turns away NaN, which hours <= 0 would let through.
  if (end == value.c_str() || *end != '\0' || !(options.hours > 0) || options.hours > 1000) {
    error = "--hours must be a number above 0 and at most 1000, not " + value;
    return false;
  }
  return true;
}

bool ParseSeed(const std::string& value, Options& options, std::string& error) {
  char* end = nullptr;
  const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
  // An empty value leaves `end` on the terminator, so it needs its own test. strtoull wraps a
  // negative number around: -18446744073709551615 would read as 1.
  if (value.empty() || value[0] == '-' || *end != '\0' || seed > UINT32_MAX) {
    error = "--seed must be a whole number from 0 to 4294967295, not " + value;
    return false;
  }
  options.seed = static_cast<std::uint32_t>(seed);
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  bool haveHours = false, haveSeed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) {
      error = "missing value after " + std::string(name);
      return false;
    }
    const std::string value = argv[++i];
    if (name == "--build") {
      if (!ParseBuild(value, options, error)) return false;
    } else if (name == "--hours") {
      if (!ParseHours(value, options, error)) return false;
      haveHours = true;
    } else if (name == "--seed") {
      if (!ParseSeed(value, options, error)) return false;
      haveSeed = true;
    } else if (name == "--dir") {
      options.dir = value;
    } else {
      error = "unknown option " + std::string(name);
      return false;
    }
  }
  // Seed 0 is both the default and a valid choice, so only the flag tells whether it was given.
  if (options.build == nullptr || !haveHours || !haveSeed || options.dir.empty()) {
    error = "--build, --hours, --seed and --dir are all needed";
    return false;
  }
  return true;
}

}  // namespace drels::soak
