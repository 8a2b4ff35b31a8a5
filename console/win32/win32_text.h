#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace drels {

// Windows speaks UTF-16; the program's messages are UTF-8.
std::wstring WideOf(std::string_view utf8);
std::string Utf8Of(std::wstring_view wide);

// What Windows says of an error code, in one line without its final full stop.
std::string SystemMessage(DWORD code);

}  // namespace drels
