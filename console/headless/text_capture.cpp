#include <string>

#include "console/cp437_utf8.h"
#include "console/headless/atomic_file.h"
#include "console/headless/headless_host.h"

namespace drels {

std::string HeadlessHost::TextDump(const TextGrid& grid) {
  std::string dump;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) {
      line += static_cast<char>(grid.At(row, column).character);
    }
    dump += Cp437ToUtf8(line);
    dump += '\n';
  }
  return dump;
}

bool HeadlessHost::WriteText(const TextGrid& grid, const std::string& path,
                             std::string& error) const {
  return WriteFileAtomically(path, TextDump(grid), error);
}

bool HeadlessHost::WriteTrace(const std::string& path, std::string& error) const {
  std::string text;
  for (const std::string& line : trace_) {
    text += line;
    text += '\n';
  }
  return WriteFileAtomically(path, text, error);
}

}  // namespace drels
