#pragma once

#include "program/world.h"

namespace drels {

// Both pages with their countdowns; sets soundOn and infoHidden and leaves the screen cleared
// with the title in row 1 and keyText empty.
void ShowAboutScreen(Stage& s);
// What the about screen leaves when nobody answers its countdowns, without showing it: the
// screen cleared with the title in row 1 in the last countdown's colour, the sound off, the
// panel hidden, keyText empty, and the world's start as far back as the about screen would
// have taken. For a world that nobody watches.
void SkipAboutScreen(Stage& s);
// The banner over the current page, and one countdown.
void ShowBanner(Stage& s);

}  // namespace drels
