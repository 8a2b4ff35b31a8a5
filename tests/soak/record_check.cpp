/*
 * Checks the text a run added to its statistics file. The old content must still be the start of
 * the new; the rest is then cut at each CR LF and every line is taken through its date, time and
 * number fields by position, one offset moving from field to field. A bad line becomes a fault and
 * the walk goes on, while changed old content or a last line without its ending stops it.
 */
#include "tests/soak/record_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace drels::soak {
namespace {

// A record with every number within its field.
constexpr std::size_t kRecordLength = 55;

// Refuses empty text as well, so what passes can go to std::stoi or strtol without a sign, a blank
// or a missing number.
bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number field of `width` positions: right-aligned behind blanks, or, when too wide, "%" and
// the whole number (then the line grows). Moves `at` past the field and its trailing blank.
bool NumberField(std::string_view line, std::size_t& at, std::size_t width, long& value) {
  std::size_t end = at;
  if (at < line.size() && line[at] == '%') {
    end = line.find(' ', at);
    // The "%" form counts only when the digits really exceed the width: with width 2, "%100 " is
    // taken and "%25 " is refused.
    if (end == std::string_view::npos || end - at - 1 <= width) return false;
    if (!Digits(line.substr(at + 1, end - at - 1))) return false;
    value = std::strtol(std::string(line.substr(at + 1, end - at - 1)).c_str(), nullptr, 10);
  } else {
    end = at + width;
    // `end` must be the index of the trailing blank, so a line that stops right after the digits
    // fails here, before line[end] is read.
    if (end >= line.size()) return false;
    const std::string_view field = line.substr(at, width);
    const std::size_t first = field.find_first_not_of(' ');
    // Only leading blanks are skipped: " 7" passes, but "7 " fails because its blank is not a
    // digit.
    if (first == std::string_view::npos || !Digits(field.substr(first))) return false;
    value = std::strtol(std::string(field.substr(first)).c_str(), nullptr, 10);
  }
  if (line[end] != ' ') return false;
  at = end + 1;
  return true;
}

// "HH:MM:SS" with the hours up to 23 and the minutes and seconds up to 59.
bool TimeOfDay(std::string_view time) {
  // Needs exactly eight characters, which the caller cuts out. The digit tests come before
  // std::stoi, which throws on text that is not a number.
  return time[2] == ':' && time[5] == ':' && Digits(time.substr(0, 2)) &&
         Digits(time.substr(3, 2)) && Digits(time.substr(6, 2)) &&
         std::stoi(std::string(time.substr(0, 2))) <= 23 &&
         std::stoi(std::string(time.substr(3, 2))) <= 59 &&
         std::stoi(std::string(time.substr(6, 2))) <= 59;
}

}  // namespace

std::string DateText(const CalendarDate& d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", d.month, d.day, d.year);
  return buffer;
}

std::vector<std::string> RunDays(const CalendarDate& first, double hours) {
  std::vector<std::string> days;
  // The division drops a part day, and the added one covers a start late in the day: 30 hours give
  // d from 0 to 2, and a run begun at 23:30 does end on the second day after.
  for (long long d = 0; d <= static_cast<long long>(hours / 24) + 1; ++d) {
    days.push_back(DateText(AddDays(first, d)));
  }
  return days;
}

// "MM-DD-YYYY,HH:MM:SS," and ten number fields, each followed by a blank: minutes (3), random
// feed points (6), length, thickness and stretch of worm 1 and of worm 2, and the two urge
// counts (2 each). That is 55 characters when no number overflows its field.
bool WellFormedRecord(std::string_view line, const std::vector<std::string>& days,
                      std::string& why) {
  // Twenty characters reach through the second comma, so the fixed positions below all exist.
  if (line.size() < 20) {
    why = "too short";
    return false;
  }
  const std::string_view date = line.substr(0, 10);
  if (std::find(days.begin(), days.end(), date) == days.end()) {
    why = "date not one of the run's days";
    return false;
  }
  if (line[10] != ',' || line[19] != ',' || !TimeOfDay(line.substr(11, 8))) {
    why = "no time of day between the commas";
    return false;
  }
  constexpr std::size_t kWidths[] = {3, 6, 2, 2, 2, 2, 2, 2, 2, 2};
  constexpr const char* kNames[] = {"minutes",   "feed points", "length 1",    "thickness 1",
                                    "stretch 1", "length 2",    "thickness 2", "stretch 2",
                                    "urges 1",   "urges 2"};
  std::array<long, 10> value{};
  std::size_t at = 20;
  for (std::size_t f = 0; f < 10; ++f) {
    if (!NumberField(line, at, kWidths[f], value[f])) {
      why = std::string("field ") + kNames[f] + " malformed";
      return false;
    }
  }
  // Each field took its trailing blank with it, so after the tenth `at` is exactly the line's
  // length.
  if (at != line.size()) {
    why = "characters after the last field";
    return false;
  }
  const long high[] = {25, 20, 15};
  // Fields 2 to 7 are length, thickness and stretch, twice over, and the remainder picks the
  // bound: field 5, "length 2", gives (5 - 2) % 3 = 0 and so 25. The other fields have no range
  // test.
  for (std::size_t f = 2; f < 8; ++f) {
    if (value[f] < 1 || value[f] > high[(f - 2) % 3]) {
      why = std::string(kNames[f]) + " " + std::to_string(value[f]) + " out of range";
      return false;
    }
  }
  return true;
}

RecordCheck CheckAppendedRecords(const std::string& before, const std::string& after,
                                 const std::vector<std::string>& days) {
  RecordCheck check;
  // A file that became shorter also compares unequal, so past this point `before.size()` is a
  // valid offset into `after`.
  if (after.compare(0, before.size(), before) != 0) {
    check.faults.push_back({"DRELS.txt", "earlier lines changed", "appended to only"});
    return check;
  }
  std::size_t at = before.size();
  while (at < after.size()) {
    const std::size_t end = after.find("\r\n", at);
    const std::string_view line =
        std::string_view(after).substr(at, end == std::string::npos ? end : end - at);
    const std::string field = "DRELS.txt record " + std::to_string(check.records + 1);
    // An unfinished last line is reported with its text but not counted as a record.
    if (end == std::string::npos) {
      check.faults.push_back({field, std::string(line), "a line ending with CR LF"});
      break;
    }
    std::string why;
    if (!WellFormedRecord(line, days, why)) {
      check.faults.push_back(
          {field, "\"" + std::string(line) + "\": " + why, "a well-formed record"});
    } else if (line.size() != kRecordLength) {
      // A number that overflows is still well-formed, so it gives a note and no fault: 1000
      // minutes are written "%1000", two characters more than the field's three, and the line has
      // 57.
      check.notes.push_back("record " + std::to_string(check.records + 1) +
                            " has a number wider than its field: \"" + std::string(line) + "\"");
    }
    // Faulty lines count too, which keeps the record numbers in the messages in step with the
    // lines.
    ++check.records;
    at = end + 2;
  }
  return check;
}

}  // namespace drels::soak
