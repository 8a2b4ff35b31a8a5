#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "builds/build.h"
#include "console/console.h"
#include "console/cp437_utf8.h"
#include "console/headless/headless_host.h"
#include "program/commands.h"
#include "program/start_up.h"
#include "program/world.h"

namespace drels::test {

// One trace line taken apart: its virtual time and the event after it.
struct TraceEvent {
  double seconds = 0;
  std::string event;
};

// A world as start-up leaves it for the main cycle, on the headless host: start values set,
// the delay calibrated, both bodies laid out (and not drawn), the sound on and the panel shown.
class UiWorld {
 public:
  explicit UiWorld(const Build& build = EnglishBuild(), HeadlessOptions options = {})
      : host(options), console(host), stage{world, console, build} {
    console.OpenGraphicsScreen();
    console.SeedRandom(console.ClockSeconds());
    world.worldStart = console.ClockSeconds();
    InitWorldValues(stage);
    CalibrateDelay(stage);
    LayOutBody(stage, WormId::One);
    LayOutBody(stage, WormId::Two);
    world.soundOn = 1;
    world.infoHidden = 0;
  }

  // The characters of `length` cells of a text row from `column` on.
  std::string Text(int row, int column = 1, int length = 80) const {
    std::string out;
    for (int c = column; c < column + length; ++c) {
      out += static_cast<char>(console.text().At(row, c).character);
    }
    return out;
  }
  int Colour(int row, int column) const { return console.text().At(row, column).colour; }

  // Trace lines from `mark` (a size of the trace taken earlier) on.
  std::size_t Mark() const { return host.TraceLines().size(); }
  std::vector<TraceEvent> EventsSince(std::size_t mark) const {
    std::vector<TraceEvent> out;
    const auto& lines = host.TraceLines();
    for (std::size_t i = mark; i < lines.size(); ++i) {
      const std::size_t blank = lines[i].find(' ');
      out.push_back({std::stod(lines[i].substr(0, blank)), lines[i].substr(blank + 1)});
    }
    return out;
  }
  // Only the events that begin with `prefix`, e.g. "PLAY" or "PRINT 28 5".
  std::vector<TraceEvent> EventsSince(std::size_t mark, std::string_view prefix) const {
    std::vector<TraceEvent> out;
    for (TraceEvent& e : EventsSince(mark)) {
      if (e.event.starts_with(prefix)) out.push_back(std::move(e));
    }
    return out;
  }

  // Acts on one key as the key phase of a pass does.
  void Press(std::string_view keyText) {
    world.keyText = keyText;
    HandleKey(stage);
  }

  HeadlessHost host;
  Console console;
  World world{};
  Stage stage;
};

// The PRINT event as the trace writes it.
inline std::string PrintEvent(int row, int column, int colour, std::string_view text) {
  return "PRINT " + std::to_string(row) + " " + std::to_string(column) + " " +
         std::to_string(colour) + " \"" + Cp437ToUtf8(text) + "\"";
}
inline std::string PlayEvent(std::string_view music) {
  return "PLAY \"" + std::string(music) + "\"";
}

}  // namespace drels::test
