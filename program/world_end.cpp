#include "program/world_end.h"

#include "builds/build.h"
#include "builds/tunes.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/stop.h"
#include "program/numeric.h"
#include "program/panel.h"
#include "program/tally.h"

namespace drels {
namespace {

// The record of the world: date and time, minutes and random feed points, the three
// properties of each worm, the random urges of each. The line ends only with the last group,
// so the console writes it whole or not at all.
void WriteRecord(Stage& s) {
  const World& world = s.world;
  const Messages& text = s.build.text;
  Console& c = s.console;
  const Worm& one = world.worm(WormId::One);
  const Worm& two = world.worm(WormId::Two);
  const std::int16_t feedPoints = SaturatedSum(world.feedTally);
  c.OpenAppend(text.statisticsFile);
  const std::int16_t minutes = WholePart(world.elapsedSeconds / 60.0f);
  c.PrintText(ToFile, c.DateText());
  c.PrintText(ToFile, text.separator);
  c.PrintText(ToFile, c.TimeText());
  c.PrintText(ToFile, text.separator);
  c.PrintFormatted(ToFile, text.minutesSumFormat, {double(minutes), double(feedPoints)});
  c.PrintFormatted(ToFile, text.wormFormat,
                   {double(one.length), double(one.thickness), double(one.stretch)});
  c.PrintFormatted(ToFile, text.wormFormat,
                   {double(two.length), double(two.thickness), double(two.stretch)});
  c.PrintFormatted(ToFile, text.coupleFormat,
                   {double(world.coupleTally[0]), double(world.coupleTally[1])}, Line::End);
  c.CloseFile();
}

}  // namespace

void ShowVerdict(Stage& s, WormId w, std::string_view verdict, std::optional<std::int16_t> limit) {
  World& world = s.world;
  world.infoHidden = false;
  RefreshPanel(s);
  s.console.MoveCursor(1, 1);
  s.console.SetTextColor(world.worm(w).bodyColour);
  if (limit) {
    s.console.PrintText(verdict);
    s.console.PrintNumber(*limit, Line::End);
  } else {
    s.console.PrintText(verdict, Line::End);
  }
  s.console.PlayMusic(tune::Fanfare);
  EndWorld(s);
}

void EndWorld(Stage& s) {
  s.console.SleepOrKey(5);
  if (!s.build.unattended) WriteRecord(s);
  s.console.SleepOrKey(5);
  if (s.world.keyText == key::Enter) s.console.EndProgram();
  if (s.build.nextWorld == NextWorld::RestartInPlace) throw Stop{Stop::Then::NextWorld, 0, {}};
  s.console.RunProgramFile(s.build.text.programFile);
}

}  // namespace drels
