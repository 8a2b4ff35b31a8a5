#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "builds/build.h"
#include "console/console.h"
#include "console/headless/headless_host.h"
#include "program/start_up.h"
#include "program/world.h"

namespace drels::test {

inline constexpr float kRight = 0.0f;
inline constexpr float kDown = std::numbers::pi_v<float> / 2;
inline constexpr float kLeft = std::numbers::pi_v<float>;
inline constexpr float kUp = -std::numbers::pi_v<float> / 2;
// A random fraction that leaves a roaming worm's heading as it is.
inline constexpr float kKeepHeading = 0.5f;

// One world on the headless host, as start-up leaves it but without the about screen: both
// worm creatures laid out in straight lines, the sound off, the panel hidden, and no random
// events unless a test asks for them.
struct Rig {
  explicit Rig(const Build& build = EnglishBuild(), HeadlessOptions options = {})
      : host(options), console(host), s{world, console, build} {}

  void Ready() {
    world.melody.reserve(256);
    world.messageText.reserve(64);
    world.titleText.reserve(32);
    console.OpenGraphicsScreen();
    world.worldStart = console.ClockSeconds();
    InitWorldValues(s);
    world.delayCountMax = s.build.delayCountMax;
    world.delayCount = 50;
    world.delayRounds = 1;
    world.soundOn = 0;
    world.infoHidden = 1;
    world.feedThreshold = 2.0f;
    LayStraight(WormId::One, 440, 240, kRight);
    LayStraight(WormId::Two, 200, 240, kLeft);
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

  Worm& worm(WormId w) { return world.worm(w); }
  int Pixel(int x, int y) const { return console.screen().At(x, y); }

  // The characters of text row `row` from `column` on.
  std::string Row(int row, int column, int count) const {
    std::string text;
    for (int c = column; c < column + count; ++c) {
      text += static_cast<char>(console.text().At(row, c).character);
    }
    return text;
  }
  int ColourAt(int row, int column) const { return console.text().At(row, column).colour; }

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

  HeadlessHost host;
  Console console;
  World world{};
  Stage s;
};

}  // namespace drels::test
