#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace drels {

// `text` (a path, a value echoed back) as a terminal message may show it: a control character
// (a newline or an escape sequence in a file name) is written as \n, \t or \xHH, so that it can
// neither break the message nor command the terminal. Past `longest` bytes of output the rest
// is left out, cut between characters: how many bytes goes to `left` when it is given, or is
// said as " (and N bytes more)".
std::string Printable(std::string_view text, std::size_t longest = std::string_view::npos,
                      std::size_t* left = nullptr);

}  // namespace drels
