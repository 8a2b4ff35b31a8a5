// The "#" formatter of PrintFormatted and the number texts of the console. The input is a
// format, up to the first line break, then values as text ("12800 nan -inf 1e999 0x1p-1074"),
// read with strtod so that NaN, infinities and huge values come as easily as small ones.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_format.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using drels::FormatUsing;
using drels::NumberText;
using drels::WholeNumberText;

// The longest whole number a double can be: 309 digits and a minus.
constexpr std::size_t kLongestWholeNumber = 310;

std::vector<double> ReadValues(std::string_view text) {
  std::vector<double> values;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(" \n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string token(text.substr(pos, end - pos));
    char* stop = nullptr;
    const double value = std::strtod(token.c_str(), &stop);
    if (!token.empty() && stop != token.c_str()) values.push_back(value);
    pos = end + 1;
  }
  return values;
}

bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void CheckWholeNumberText(double value) {
  const std::string text = WholeNumberText(value);
  if (std::isnan(value)) {
    FUZZ_CHECK(text == "nan");
    return;
  }
  if (std::isinf(value)) {
    FUZZ_CHECK(text == (value < 0 ? "-inf" : "inf"));
    return;
  }
  FUZZ_CHECK(IsWholeNumber(text) && text.size() <= kLongestWholeNumber);
  FUZZ_CHECK(text != "-0");
  // Rounded to the nearest whole number, an exact half away from zero, and printed exactly.
  const double back = std::strtod(text.c_str(), nullptr);
  FUZZ_CHECK(std::fabs(back - value) <= 0.5);
  if (std::fabs(back - value) == 0.5) FUZZ_CHECK(std::fabs(back) > std::fabs(value));
}

void CheckNumberText(double value) {
  const std::string text = NumberText(value);
  FUZZ_CHECK(text.size() >= 3 && text.size() <= kLongestWholeNumber + 2);
  FUZZ_CHECK(text.back() == ' ');
  FUZZ_CHECK(text.find('\0') == std::string::npos);
  if (std::isnan(value)) return;
  FUZZ_CHECK(text[0] == (value < 0 ? '-' : ' '));
  const std::string magnitude = text.substr(1, text.size() - 2);
  if (std::isinf(value)) {
    FUZZ_CHECK(magnitude == "inf");
    return;
  }
  FUZZ_CHECK(magnitude.rfind("0.", 0) != 0);  // " .5 ", not " 0.5 "
  char* stop = nullptr;
  const double back = std::strtod(magnitude.c_str(), &stop);
  FUZZ_CHECK(*stop == '\0');
  if (value == std::floor(value)) {
    FUZZ_CHECK(back == std::fabs(value));  // whole numbers whole
  } else {
    // 7 significant digits; a subnormal value has fewer bits than that, read back to the nearest.
    const double tolerance =
        std::fabs(value) * 5.000001e-7 + std::numeric_limits<double>::denorm_min();
    FUZZ_CHECK(std::fabs(back - std::fabs(value)) <= tolerance);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = std::min(input.find('\n'), input.size());
  const std::string_view format = input.substr(0, lineEnd);
  const std::vector<double> values =
      ReadValues(lineEnd < input.size() ? input.substr(lineEnd + 1) : std::string_view{});

  for (double value : values) {
    CheckWholeNumberText(value);
    CheckNumberText(value);
  }

  const std::string text = FormatUsing(format, values);
  const std::size_t fields = [&] {
    std::size_t count = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
      if (format[i] == '#' && (i == 0 || format[i - 1] != '#')) ++count;
    }
    return count;
  }();
  const std::size_t firstField = std::min(format.find('#'), format.size());

  if (fields == 0) {
    FUZZ_CHECK(text == format);  // printed once, as it is
    return 0;
  }
  // The text begins as the format does; without values it stops at the first field.
  FUZZ_CHECK(text.compare(0, firstField, format.substr(0, firstField)) == 0);
  if (values.empty()) FUZZ_CHECK(text.size() == firstField);
  // Nothing but the format's own bytes and the numbers: no NUL unless the format has one, and
  // at most one pass over the format per `fields` values, each a number and a "%" at most.
  if (format.find('\0') == std::string_view::npos) {
    FUZZ_CHECK(text.find('\0') == std::string::npos);
  }
  const std::size_t passes = std::max<std::size_t>(1, (values.size() + fields - 1) / fields);
  FUZZ_CHECK(text.size() <= passes * format.size() + values.size() * (kLongestWholeNumber + 1));
  // One value more only goes on where the text stopped.
  if (!values.empty()) {
    const std::string fewer =
        FormatUsing(format, std::span<const double>(values.data(), values.size() - 1));
    FUZZ_CHECK(text.size() > fewer.size() && text.compare(0, fewer.size(), fewer) == 0);
  }
  return 0;
}
