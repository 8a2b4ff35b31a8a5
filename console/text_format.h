#pragma once

#include <span>
#include <string>
#include <string_view>

namespace drels {

// A number as the console prints it: a blank or "-", the digits, a blank. Whole numbers show
// no fraction; others show up to 7 significant digits without trailing zeros and, as on the
// PC, without a zero before the point (" .5 ").
std::string NumberText(double value);

// A value rounded to a whole number, an exact half away from zero, as a "#" field shows it.
std::string WholeNumberText(double value);

// Fills the "#" fields of `format` with `values`, left to right: each value rounded to a whole
// number and right-aligned in its field, a minus taking one position; a value too wide for
// its field is printed whole after "%". Other characters stand as they are. When values
// remain at the end of the format, the format starts again; when they run out, the text stops
// in front of the first field left without a value. A format without fields is printed once.
std::string FormatUsing(std::string_view format, std::span<const double> values);

}  // namespace drels
