#pragma once

// The command line of drels_soak: --build en|nl --hours H --seed N --dir DIR.

#include <cstdint>
#include <filesystem>
#include <string>

#include "builds/build.h"

namespace drels::soak {

struct Options {
  std::string buildName;
  const Build* build = nullptr;
  double hours = 0;
  std::uint32_t seed = 0;
  std::filesystem::path dir;
};

// Fills `options` from the arguments, or says in `error` what is wrong and returns false.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

}  // namespace drels::soak
