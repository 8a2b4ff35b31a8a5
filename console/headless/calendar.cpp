/*
 * Shifts a date by turning it into a day number, adding, and turning the sum back, so month
 * lengths and leap years are handled in the two conversions alone.
 */
#include "console/headless/calendar.h"

namespace drels {
namespace {

// Days since 1 January 1970 of a Gregorian date, and back (H. Hinnant's algorithms, which
// count in 400-year eras of 146 097 days).
long long DaysFromCivil(long long y, long long m, long long d) {
  // Years run from March here, so a leap day comes last and shifts no later month.
  y -= m <= 2;
  // Division truncates towards zero; the 399 makes it round down, so year -1 gives era -1 and yoe
  // 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Leap days come out before dividing; on an era's last day, 146096, the final term makes it
  // 145999 / 365 = 399, not 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2);
  return CalendarDate{static_cast<int>(m), static_cast<int>(d), static_cast<int>(y)};
}

}  // namespace

CalendarDate AddDays(const CalendarDate& date, long long days) {
  return CivilFromDays(DaysFromCivil(date.year, date.month, date.day) + days);
}

}  // namespace drels
