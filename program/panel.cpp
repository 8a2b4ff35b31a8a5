#include "program/panel.h"

#include "builds/build.h"
#include "console/console.h"
#include "console/palette.h"
#include "program/numeric.h"

namespace drels {

namespace {

void PrintWormValues(Stage& s, WormId w, int column, std::int16_t colour) {
  const Worm& worm = s.world.worm(w);
  s.console.MoveCursor(1, column);
  s.console.SetTextColor(colour);
  s.console.PrintFormatted(s.build.text.panelWormFormat,
                           {static_cast<double>(worm.length), static_cast<double>(worm.thickness),
                            static_cast<double>(worm.stretch)},
                           Line::End);
}

}  // namespace

void RefreshPanel(Stage& s) {
  World& world = s.world;
  Console& console = s.console;
  const Messages& text = s.build.text;

  if (world.infoHidden) {
    // Columns 35 to 79 only: the message field and column 80 keep what they show.
    console.MoveCursor(1, 35);
    console.PrintText(text.panelBlank, Line::End);
    return;
  }

  // The midnight-safe difference: after midnight the minutes go on counting instead of
  // turning negative.
  world.elapsedSeconds = SecondsBetween(world.worldStart, console.ClockSeconds());

  // The message and the minutes take the colour the caller set.
  console.MoveCursor(1, 1);
  console.PrintText(world.messageText, Line::End);
  console.MoveCursor(1, 30);
  console.PrintFormatted(text.minutesFormat,
                         {static_cast<double>(WholePart(world.elapsedSeconds / 60.0f))});
  console.SetTextColor(color::LightGray);
  console.PrintText(text.panelLabel, Line::End);

  PrintWormValues(s, WormId::One, 57, color::LightCyan);
  PrintWormValues(s, WormId::Two, 68, color::LightGreen);
  console.SetTextColor(color::LightGray);  // what the next text without a colour of its own takes
}

}  // namespace drels
