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

}  // namespace

void ShowFailure(Console& console, std::string_view message) {
  try {
    console.SetTextColor(kColour);
    for (int row = kFirstRow; row <= kLastRow; ++row) {
      const std::size_t from = static_cast<std::size_t>(row - kFirstRow) * kColumns;
      std::string cells(from < message.size() ? message.substr(from, kColumns) : "");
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
