#pragma once

#include "program/world.h"

namespace drels {

// Both pages with their countdowns; sets soundOn and infoHidden and leaves the screen cleared
// with the title in row 1 and keyText empty.
void ShowAboutScreen(Stage& s);
// The banner over the current page, and one countdown.
void ShowBanner(Stage& s);

}  // namespace drels
