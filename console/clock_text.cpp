/*
 * Formats a date and a time of day as text of fixed width, forcing values that are out of range
 * into it.
 */
#include "console/clock_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace drels {

std::string DateTextOf(const CalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", std::clamp(date.month, 0, 99),
                std::clamp(date.day, 0, 99), std::clamp(date.year, 0, 9999));
  return text;
}

std::string TimeTextOf(double secondsSinceMidnight) {
  // 3725.9 gives 01:02:05, a negative time 00:00:00, and 86400 or more 23:59:59.
  double whole = std::isfinite(secondsSinceMidnight) ? std::floor(secondsSinceMidnight) : 0;
  const int seconds = static_cast<int>(std::clamp(whole, 0.0, 86399.0));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace drels
