#include "program/about.h"

#include "builds/build.h"
#include "builds/tunes.h"
#include "console/console.h"
#include "console/palette.h"
#include "program/numeric.h"
#include "program/panel.h"

namespace drels {

namespace {

constexpr float kCountdownSeconds = 20.0f;
constexpr float kTickSeconds = 0.5f;
constexpr std::int16_t kCountdownColour = color::LightCyan;
constexpr std::int16_t kCountdownOtherColour = color::Magenta;

void ShowDescriptionPage(Stage& s) {
  Console& console = s.console;
  const Messages& text = s.build.text;
  console.SetTextColor(color::LightCyan);
  console.MoveCursor(9, 1);
  console.PrintText(text.welcome, Line::End);
  console.PrintText("", Line::End);
  console.SetTextColor(color::LightGray);
  for (std::string_view line : text.description) console.PrintText(line, Line::End);
}

void ShowCommandPage(Stage& s) {
  Console& console = s.console;
  const Messages& text = s.build.text;
  console.SetTextColor(color::LightGray);
  console.MoveCursor(10, 1);
  for (std::size_t i = 0; i < text.commands.size(); ++i) {
    if (i == 4) console.PrintText("", Line::End);  // the gap between the two groups
    console.PrintText(text.commands[i], Line::End);
  }
}

// Waits until half a second has passed on the clock since `tickStart`. The wait sleeps for the
// time still missing and then reads the clock again, so the tick is measured on the clock, not
// on the length of a sleep.
void WaitForTick(Console& console, float tickStart) {
  float passed = SecondsBetween(tickStart, console.ClockSeconds());
  while (passed < kTickSeconds) {
    console.Wait(kTickSeconds - passed);
    passed = SecondsBetween(tickStart, console.ClockSeconds());
  }
}

// Twice a second the seconds left, in alternating colours, until a key or the time runs out.
// The key that ends it is taken from the keyboard and left in keyText.
void RunCountdown(Stage& s) {
  World& world = s.world;
  Console& console = s.console;
  std::int16_t colour = kCountdownColour;
  const float start = console.ClockSeconds();
  while (world.keyText.empty() &&
         SecondsBetween(start, console.ClockSeconds()) < kCountdownSeconds) {
    console.SetTextColor(colour);
    console.MoveCursor(28, 5);
    const float left = kCountdownSeconds - SecondsBetween(start, console.ClockSeconds());
    console.PrintFormatted(s.build.text.countdown, {static_cast<double>(left)}, Line::End);
    WaitForTick(console, console.ClockSeconds());
    world.keyText = console.PollKey();
    colour = colour == kCountdownColour ? kCountdownOtherColour : kCountdownColour;
  }
}

// How long the about screen lasts when nobody answers it: its two fanfares and its two
// countdowns run out. A countdown that runs out overshoots its time by less than a tick, on the
// clock's steps; that part is left out.
float UnansweredAboutSeconds(const Console& console) {
  // The fanfare sets its own octave and note length, so it lasts the same whatever came before.
  const double fanfare = console.TuneSeconds(tune::Fanfare);
  return static_cast<float>(2 * fanfare + 2 * kCountdownSeconds);
}

}  // namespace

void ShowBanner(Stage& s) {
  World& world = s.world;
  Console& console = s.console;
  const Messages& text = s.build.text;

  console.SetTextColor(color::LightMagenta);
  console.MoveCursor(2, 1);
  console.PrintText(text.bannerTitle, Line::End);
  console.PrintText("", Line::End);
  constexpr std::int16_t kStairColours[] = {color::LightCyan, color::LightGreen, color::LightCyan,
                                            color::LightGreen};
  for (std::size_t i = 0; i < text.bannerRows.size(); ++i) {
    console.SetTextColor(kStairColours[i]);
    console.PrintText(text.bannerRows[i], Line::End);
  }
  console.SetTextColor(color::Yellow);
  console.MoveCursor(28, 50);
  console.PrintText(text.credits, Line::End);

  RunCountdown(s);

  // A key at the countdown asks for sound and panel; letting it run out asks for neither.
  const bool answered = !world.keyText.empty();
  world.soundOn = answered;
  world.infoHidden = !answered;
  if (answered) RefreshPanel(s);
}

void ShowAboutScreen(Stage& s) {
  World& world = s.world;
  Console& console = s.console;

  console.ClearScreen();
  world.keyText.clear();
  console.PlayMusic(tune::Fanfare);
  ShowDescriptionPage(s);
  ShowBanner(s);

  console.ClearScreen();
  world.keyText.clear();
  ShowCommandPage(s);
  ShowBanner(s);

  console.ClearScreen();
  console.MoveCursor(1, 1);
  console.PrintText(s.build.text.title, Line::End);
  world.keyText.clear();
  console.PlayMusic(tune::Fanfare);
}

void SkipAboutScreen(Stage& s) {
  World& world = s.world;
  Console& console = s.console;
  console.ClearScreen();
  console.MoveCursor(1, 1);
  // Forty half-second ticks, from the first colour, print the last countdown in the other.
  console.SetTextColor(kCountdownOtherColour);
  console.PrintText(s.build.text.title, Line::End);
  world.keyText.clear();
  world.soundOn = false;
  world.infoHidden = true;
  // The minutes count from before the about screen, as they do when it is shown: the same start
  // gives the same verdict, minutes and all. Just after midnight that start lies in the day
  // before, as the clock would have read it then.
  world.worldStart -= UnansweredAboutSeconds(console);
  if (world.worldStart < 0) world.worldStart += 86400.0f;
}

}  // namespace drels
