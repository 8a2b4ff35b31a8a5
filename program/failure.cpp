#include "program/failure.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/palette.h"
#include "console/stop.h"
#include "console/utf8_cp437.h"

namespace drels {
namespace {

constexpr int kFirstRow = 28;
constexpr int kLastRow = 30;
constexpr int kColumns = 80;
constexpr std::int16_t kColour = color::White;
constexpr double kShownSeconds = 5;
constexpr std::string_view kGap = "...";

// The message shortened in its middle to `room` characters, when it is longer. In a message
// that long the middle is the middle of the path it names: its start (what failed, and where
// the path begins) and its end (the file's own name and the reason) stay.
std::string Shortened(std::string_view message, std::size_t room) {
  if (message.size() <= room) return std::string(message);
  const std::size_t head = room / 3;
  const std::size_t tail = room - head - kGap.size();
  return std::string(message.substr(0, head)) + std::string(kGap) +
         std::string(message.substr(message.size() - tail));
}

// The text in rows of kColumns, as a reader wants it: a row that would end inside a word ends
// before that word, which begins the next row; a word longer than a row (a path) fills the row
// and goes on in the next. The blank where a row ends is not carried to the next.
std::vector<std::string> Rows(std::string_view text) {
  std::vector<std::string> rows;
  while (!text.empty()) {
    std::size_t cut = std::min(text.size(), static_cast<std::size_t>(kColumns));
    if (cut < text.size() && text[cut] != ' ') {
      const std::size_t blank = text.rfind(' ', cut - 1);
      const std::size_t start = blank == std::string_view::npos ? 0 : blank + 1;
      const std::size_t end = std::min(text.find(' ', cut), text.size());
      if (start > 0 && end - start <= static_cast<std::size_t>(kColumns)) cut = start;
    }
    rows.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return rows;
}

// The message as the rows hold it: whole where it fits, else shortened in its middle as far as
// it must be.
std::vector<std::string> Fitted(std::string_view message) {
  constexpr auto kRows = static_cast<std::size_t>(kLastRow - kFirstRow + 1);
  for (std::size_t room = kRows * kColumns;; --room) {
    std::vector<std::string> rows = Rows(Shortened(message, room));
    if (rows.size() <= kRows) return rows;
  }
}

}  // namespace

void ShowFailure(Console& console, std::string_view message) {
  // The message comes from the host in UTF-8 (a path, a system's reason); the screen draws code
  // page 437.
  const std::vector<std::string> shown = Fitted(Utf8ToCp437(message));
  try {
    console.SetTextColor(kColour);
    for (int row = kFirstRow; row <= kLastRow; ++row) {
      const auto at = static_cast<std::size_t>(row - kFirstRow);
      std::string cells(at < shown.size() ? shown[at] : "");
      cells.resize(kColumns, ' ');  // blanks wipe what the world left in the row
      console.MoveCursor(row, 1);
      console.PrintText(cells);
    }
    console.SleepOrKey(kShownSeconds);
  } catch (const Stop&) {
    // Closed or interrupted while the message was shown: the program ends as it was going to.
  }
}

}  // namespace drels
