#pragma once

#include <string_view>

// Key texts as the key poll returns them: one character for an ordinary key, NUL and a scan
// character for function and cursor keys.
namespace drels::key {

inline constexpr std::string_view None{};
inline constexpr std::string_view F1{"\0;", 2};
inline constexpr std::string_view F2{"\0<", 2};
inline constexpr std::string_view F3{"\0=", 2};
inline constexpr std::string_view F5{"\0?", 2};
inline constexpr std::string_view F6{"\0@", 2};
inline constexpr std::string_view F7{"\0A", 2};
inline constexpr std::string_view F9{"\0C", 2};
inline constexpr std::string_view F10{"\0D", 2};
inline constexpr std::string_view F11{"\0\x85", 2};
// The keys the commands ignore still count as a key pressed (no random event in that pass).
inline constexpr std::string_view F4{"\0>", 2};
inline constexpr std::string_view F8{"\0B", 2};
inline constexpr std::string_view F12{"\0\x86", 2};
inline constexpr std::string_view Up{"\0H", 2};
inline constexpr std::string_view Down{"\0P", 2};
inline constexpr std::string_view Left{"\0K", 2};
inline constexpr std::string_view Right{"\0M", 2};
inline constexpr std::string_view Enter{"\r", 1};
inline constexpr std::string_view Escape{"\x1b", 1};
inline constexpr std::string_view Zero{"0", 1};
inline constexpr std::string_view Space{" ", 1};
inline constexpr std::string_view Plus{"+", 1};
inline constexpr std::string_view Minus{"-", 1};
inline constexpr std::string_view Period{".", 1};

}  // namespace drels::key
