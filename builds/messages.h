#pragma once

#include <array>
#include <string_view>

namespace drels {

// Every text one build shows on the screen or writes to a file, in code page 437, exactly as
// printed: the trailing blanks are what erase a longer earlier text in the same place.
// Arrays over the worm creatures are indexed worm 1, worm 2; arrays over the feed kinds by the
// random index (Longer, Shorter, Thicker, Thinner, Faster, Slower).
struct Messages {
  // Command feedback stored in messageText.
  std::string_view selectWorm1, selectWorm2, selectFeedPoint;
  std::string_view wormLonger, wormThicker, wormFaster, wormShorter, wormThinner, wormSlower;
  std::string_view coupling;
  // Feed point messages, placed at random and by key.
  std::array<std::string_view, 6> randomFeed;
  std::array<std::string_view, 6> keyFeed;
  // Row 1, printed directly.
  std::string_view newFeedPoint;  // "DRELs    ???         "
  std::string_view title;         // "DRELs" and 15 blanks
  std::string_view blankTitle;    // 20 blanks
  std::string_view soundOn, soundOff;
  std::string_view slowerFormat, fasterFormat, radiusFormat, feedingFormat;
  // Information panel.
  std::string_view minutesFormat, panelLabel, panelWormFormat, panelBlank;
  // Verdicts.
  std::array<std::string_view, 2> winsLength, diesLength, winsThickness, diesThickness, winsStretch,
      diesStretch;
  // About screen.
  std::string_view welcome;
  std::array<std::string_view, 15> description;
  std::array<std::string_view, 11> commands;
  std::string_view bannerTitle;
  std::array<std::string_view, 4> bannerRows;  // dots, rings, small o's, zeros
  std::string_view credits;
  std::string_view countdown;
  // Statistics file.
  std::string_view statisticsFile, separator, minutesSumFormat, wormFormat, coupleFormat;
  // The program file that begins the next world (the Dutch build only).
  std::string_view programFile;
};

const Messages& EnglishMessages();
const Messages& DutchMessages();

}  // namespace drels
