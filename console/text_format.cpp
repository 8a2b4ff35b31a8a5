/*
 * Turns numbers into console text. NumberText sets the digits from Magnitude between a sign
 * position and a blank, while FormatUsing puts the output of WholeNumberText into runs of #. Both
 * get their digits from snprintf through Printed, after NaN and infinity have been dealt with.
 */
#include "console/text_format.h"

#include <cmath>
#include <cstdio>

namespace drels {
namespace {

// The largest double has 309 digits under %.0f, so the buffer holds any number in full.
std::string Printed(const char* format, double value) {
  char buffer[512];
  int length = std::snprintf(buffer, sizeof buffer, format, value);
  if (length < 0) return {};
  return std::string(buffer, static_cast<std::size_t>(length) < sizeof buffer
                                 ? static_cast<std::size_t>(length)
                                 : sizeof buffer - 1);
}

// The digits of |value|, without sign.
std::string Magnitude(double value) {
  double magnitude = std::fabs(value);
  if (std::isnan(magnitude)) return "nan";
  if (std::isinf(magnitude)) return "inf";
  if (magnitude == std::floor(magnitude)) return Printed("%.0f", magnitude);
  std::string text = Printed("%.7g", magnitude);
  // 0.5 becomes .5, while 0.00001 arrives here as 1e-05 and has no leading zero to drop.
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  return text;
}

}  // namespace

std::string NumberText(double value) {
  // Built by appending: GCC 12 at -O3 mistakes the chain of operator+ for an overlapping copy.
  std::string text(1, std::signbit(value) && value != 0 ? '-' : ' ');
  text += Magnitude(value);
  text += ' ';
  return text;
}

std::string WholeNumberText(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  double rounded = std::round(value);  // halves away from zero
  if (rounded == 0) rounded = 0;       // no "-0"
  return Printed("%.0f", rounded);
}

std::string FormatUsing(std::string_view format, std::span<const double> values) {
  std::string out;
  std::size_t next = 0;
  // A pass without a field uses up no value, so repeating such a format would never end.
  bool hasField = format.find('#') != std::string_view::npos;
  do {
    for (std::size_t i = 0; i < format.size();) {
      if (format[i] != '#') {
        out += format[i++];
        continue;
      }
      std::size_t width = 0;
      while (i + width < format.size() && format[i + width] == '#') ++width;
      if (next == values.size()) return out;
      std::string number = WholeNumberText(values[next++]);
      // In ###, 42 gets one blank in front, -42 fits exactly, and 1234 becomes %1234, making the
      // text longer than its format.
      if (number.size() > width) {
        out += '%';
        out += number;
      } else {
        out.append(width - number.size(), ' ');
        out += number;
      }
      i += width;
    }
  } while (hasField && next < values.size());
  return out;
}

}  // namespace drels
