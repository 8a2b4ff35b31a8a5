#pragma once

#include <string>
#include <string_view>

namespace drels {

// Code page 437 to UTF-8, for the text dump and the trace.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace drels
