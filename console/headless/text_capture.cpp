/*
 * Builds each text capture whole in memory, then writes it in one call and commits the file only
 * if that write succeeded.
 */
#include <string>

#include "console/headless/atomic_file.h"
#include "console/headless/headless_host.h"
#include "console/kit/cp437_utf8.h"

namespace drels {

std::string HeadlessHost::TextDump(const TextGrid& grid) {
  std::string dump;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) {
      line += static_cast<char>(grid.At(row, column).character);
    }
    // Converted only once the row is complete: characters outside ASCII take two or three bytes,
    // so a dumped line can be longer in bytes than its column count.
    dump += Cp437ToUtf8(line);
    dump += '\n';
  }
  return dump;
}

bool HeadlessHost::WriteText(const TextGrid& grid, AtomicFile& file, std::string& error) const {
  const std::string dump = TextDump(grid);
  return file.Write(dump.data(), dump.size(), error) && file.Commit(error);
}

bool HeadlessHost::WriteTrace(AtomicFile& file, std::string& error) const {
  std::string text;
  for (const std::string& line : trace_) {
    text += line;
    text += '\n';
  }
  return file.Write(text.data(), text.size(), error) && file.Commit(error);
}

}  // namespace drels
