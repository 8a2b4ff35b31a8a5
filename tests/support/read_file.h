#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace drels::test {

// The whole file, or "" when there is none.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace drels::test
