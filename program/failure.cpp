#include "program/failure.h"

#include <string>

#include "console/console.h"
#include "console/stop.h"

namespace drels {
namespace {

constexpr int kFirstRow = 28;
constexpr int kLastRow = 30;
constexpr int kColumns = 80;
constexpr int kColour = 15;
constexpr double kShownSeconds = 5;
constexpr std::string_view kGap = "...";

// The message as the rows hold it. A longer one loses its middle, which in a message that long
// is the middle of the path it names: its start (what failed, and where the path begins) and
// its end (the file's own name and the reason) stay.
std::string Fitted(std::string_view message, std::size_t room) {
  if (message.size() <= room) return std::string(message);
  const std::size_t head = room / 3;
  const std::size_t tail = room - head - kGap.size();
  return std::string(message.substr(0, head)) + std::string(kGap) +
         std::string(message.substr(message.size() - tail));
}

}  // namespace

void ShowFailure(Console& console, std::string_view message) {
  const std::string shown = Fitted(message, (kLastRow - kFirstRow + 1) * kColumns);
  try {
    console.SetTextColor(kColour);
    for (int row = kFirstRow; row <= kLastRow; ++row) {
      const std::size_t from = static_cast<std::size_t>(row - kFirstRow) * kColumns;
      std::string cells(from < shown.size() ? shown.substr(from, kColumns) : "");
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
