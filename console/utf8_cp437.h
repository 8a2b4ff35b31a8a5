#pragma once

#include <string>
#include <string_view>

namespace drels {

// Text from the host (a path, a system's reason: UTF-8) as the screen's characters: each
// character as its code page 437 code where the code page has it, "?" where it has not, and
// each byte that is no part of a well-formed UTF-8 character as "?". Codes below 32 and 127
// stand for themselves, as the screen draws them as the PC did.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace drels
