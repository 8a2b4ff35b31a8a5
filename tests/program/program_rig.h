#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builds/build.h"
#include "console/console.h"
#include "console/headless/headless_host.h"
#include "console/kit/cp437_utf8.h"
#include "program/commands.h"
#include "program/run_program.h"
#include "program/start_up.h"
#include "program/world.h"

namespace drels::test {

inline constexpr float kRight = 0.0f;
inline constexpr float kDown = std::numbers::pi_v<float> / 2;
inline constexpr float kLeft = std::numbers::pi_v<float>;
inline constexpr float kUp = -std::numbers::pi_v<float> / 2;
// A random fraction that leaves a roaming worm's heading as it is.
inline constexpr float kKeepHeading = 0.5f;

// One trace line taken apart: its virtual time and the event after it.
struct TraceEvent {
  double seconds = 0;
  std::string event;
};

// A world on the headless host as RunProgram makes one, before its start-up: a console on the
// host, the world's texts reserved, nothing else. A test of start-up or of whole runs takes it
// so; the others first lay the world out with one of the Ready calls.
struct ProgramRig {
  // Made from the headless host to stand between it and the console: a host that counts or
  // refuses what the program asks of it.
  using FrontHost = std::function<std::unique_ptr<Host>(HeadlessHost&)>;

  explicit ProgramRig(const Build& build = EnglishBuild(), HeadlessOptions options = {},
                      const FrontHost& front = {})
      : host(options),
        frontHost(front ? front(host) : nullptr),
        console(frontHost ? *frontHost : host, host.Observer()),
        stage{world, console, build} {
    ReserveTexts(world);
  }

  // As start-up leaves the world but without the about screen: both worm creatures laid out in
  // straight lines, the sound off, the panel hidden, and no random events unless a test asks
  // for them.
  void ReadyStraight() {
    console.OpenGraphicsScreen();
    world.worldStart = console.ClockSeconds();
    InitWorldValues(stage);
    world.delayCountMax = stage.build.delayCountMax;
    world.delayCount = 50;
    world.delayRounds = 1;
    world.soundOn = false;
    world.infoHidden = true;
    world.feedThreshold = 2.0f;
    LayStraight(WormId::One, 440, 240, kRight);
    LayStraight(WormId::Two, 200, 240, kLeft);
  }

  // As start-up leaves the world for the main cycle: start values set, the delay calibrated,
  // both bodies laid out (and not drawn), the sound on and the panel shown.
  void ReadyAsStartUp() {
    console.OpenGraphicsScreen();
    console.SeedRandom(console.ClockSeconds());
    world.worldStart = console.ClockSeconds();
    InitWorldValues(stage);
    CalibrateDelay(stage);
    LayOutBody(stage, WormId::One);
    LayOutBody(stage, WormId::Two);
    world.soundOn = true;
    world.infoHidden = false;
  }

  // Entries 0 to length from (x, y), one stretch apart along `heading`, which the worm keeps.
  void LayStraight(WormId w, int x, int y, float heading) {
    Worm& worm = world.worm(w);
    worm.heading = heading;
    for (int i = 0; i <= worm.length; ++i) {
      worm.bodyX[i] =
          static_cast<std::int16_t>(x + std::lround(i * worm.stretch * std::cos(heading)));
      worm.bodyY[i] =
          static_cast<std::int16_t>(y + std::lround(i * worm.stretch * std::sin(heading)));
    }
  }

  void PutHead(WormId w, int x, int y) {
    Worm& worm = world.worm(w);
    worm.bodyX[worm.length] = static_cast<std::int16_t>(x);
    worm.bodyY[worm.length] = static_cast<std::int16_t>(y);
  }

  // Acts on one key as the key phase of a pass does.
  void Press(std::string_view keyText) {
    world.keyText = keyText;
    HandleKey(stage);
  }

  Worm& worm(WormId w) { return world.worm(w); }
  int Pixel(int x, int y) const { return console.screen().At(x, y); }

  // The characters of `length` cells of a text row from `column` on.
  std::string Text(int row, int column = 1, int length = 80) const {
    std::string out;
    for (int c = column; c < column + length; ++c) {
      out += static_cast<char>(console.text().At(row, c).character);
    }
    return out;
  }
  int Colour(int row, int column) const { return console.text().At(row, column).colour; }

  // How often a music string was played.
  int Plays(std::string_view music) const {
    const std::string event = " PLAY \"" + std::string(music) + "\"";
    int count = 0;
    for (const std::string& line : host.TraceLines()) {
      if (line.size() >= event.size() &&
          line.compare(line.size() - event.size(), event.size(), event) == 0) {
        ++count;
      }
    }
    return count;
  }
  int AllPlays() const {
    int count = 0;
    for (const std::string& line : host.TraceLines()) {
      if (line.find(" PLAY \"") != std::string::npos) ++count;
    }
    return count;
  }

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

  HeadlessHost host;
  std::unique_ptr<Host> frontHost;  // null: the console talks to the headless host itself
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
