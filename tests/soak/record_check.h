#pragma once

// The checks of the lines a run appends to the statistics file DRELS.txt.

#include <string>
#include <string_view>
#include <vector>

#include "console/headless/calendar.h"

namespace drels::soak {

// A date as the records show it, "MM-DD-YYYY".
std::string DateText(const CalendarDate& d);

// The dates a run of `hours` from `first` can write in its records, with a day to spare.
std::vector<std::string> RunDays(const CalendarDate& first, double hours);

// Whether `line` (without its CR LF) is a record dated one of `days`; `why` says what is wrong
// when it is not.
bool WellFormedRecord(std::string_view line, const std::vector<std::string>& days,
                      std::string& why);

struct RecordFault {
  std::string field;
  std::string value;
  std::string expected;
};

struct RecordCheck {
  int records = 0;                  // the lines appended, well-formed or not
  std::vector<RecordFault> faults;  // in the order of the lines
  std::vector<std::string> notes;   // records with a number wider than its field
};

// The file as it was before the run (`before`) and after it (`after`): the earlier lines must
// be as they were, and every line appended a well-formed record ending with CR LF.
RecordCheck CheckAppendedRecords(const std::string& before, const std::string& after,
                                 const std::vector<std::string>& days);

}  // namespace drels::soak
