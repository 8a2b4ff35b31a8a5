#pragma once

#include <array>
#include <string_view>

namespace drels::tune {

// Every music string of the program.
inline constexpr std::string_view Fanfare = "l21o4c+<b-a>ga-cd";  // about screen, urge, end
inline constexpr std::string_view FeedPointPlaced = "l24o4a-";    // obeys the sound switch
inline constexpr std::array<std::string_view, 2> ContestMark = {"o3", "o2"};
inline constexpr std::array<std::string_view, 2> Scream = {"l24o6c", "l24o5b-"};  // obeys
inline constexpr std::string_view CouplingMelody = "l24o3cdefg";                  // at the meeting
inline constexpr std::string_view ShareOutPhrase = "l24o3efg";                    // per unit moved
// The kind tunes, by random index (Longer, Shorter, Thicker, Thinner, Faster, Slower).
inline constexpr std::array<std::string_view, 6> Kind = {"l21cp21g", "l21cp21<g", "l21fp21>c",
                                                         "l21fp21c", "l21g+p21a", "l21ep21d+"};

}  // namespace drels::tune
