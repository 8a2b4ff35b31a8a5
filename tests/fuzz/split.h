#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// `text` cut at every `separator`, as a command line's words: an input of the fuzzers.
inline std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (true) {
    std::size_t end = text.find(separator, pos);
    if (end == std::string_view::npos) end = text.size();
    parts.emplace_back(text.substr(pos, end - pos));
    if (end == text.size()) return parts;
    pos = end + 1;
  }
}
