#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "console/append_file.h"
#include "console/clock_text.h"
#include "console/glyphs.h"
#include "console/random_fraction.h"
#include "console/raster.h"
#include "console/stop.h"
#include "console/text_format.h"

namespace drels {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// A wait of a negative or undefined length is no wait at all.
double WaitSeconds(double seconds) {
  return seconds > 0 ? seconds : 0;
}

std::span<const double> Values(std::initializer_list<double> values) {
  return {values.begin(), values.size()};
}

}  // namespace

Console::Console(Host& host) : host_(host) {
  host_.Attach(screen_, keys_);
}

// --- Screen -----------------------------------------------------------------------------------

void Console::OpenGraphicsScreen() {
  ClearScreen();
}

void Console::ClearScreen() {
  screen_.Clear();
  text_.Clear();
  row_ = 1;
  column_ = 1;
  wrapPending_ = false;
}

void Console::DrawCircle(int x, int y, float radius, int colour) {
  DrawCircleOn(screen_, x, y, radius, colour);
}

void Console::FillRegion(int x, int y, int fill, int border) {
  FillRegionOn(screen_, x, y, fill, border);
}

void Console::SetPixel(int x, int y, int colour) {
  screen_.Set(x, y, colour);
}

// --- Text grid --------------------------------------------------------------------------------

void Console::MoveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kTextRows);
  column_ = std::clamp(column, 1, kTextColumns);
  wrapPending_ = false;
}

void Console::SetTextColor(int colour) {
  colour_ = colour & 15;
}

void Console::PutCharacter(unsigned char character) {
  if (wrapPending_) EndLine();
  const Glyph& glyph = kGlyphs[character];
  const int left = (column_ - 1) * kCellWidth;
  const int top = (row_ - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const bool ink = (glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
      screen_.Set(left + x, top + y, ink ? colour_ : 0);
    }
  }
  text_.At(row_, column_) = TextCell{character, static_cast<std::uint8_t>(colour_)};
  if (column_ == kTextColumns) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void Console::PutText(std::string_view text) {
  for (char c : text) PutCharacter(static_cast<unsigned char>(c));
}

// Nothing scrolls: below the last row the cursor stays on it.
void Console::EndLine() {
  row_ = std::min(row_ + 1, kTextRows);
  column_ = 1;
  wrapPending_ = false;
}

void Console::PrintOnScreen(std::string_view text, Line line) {
  const bool wraps = wrapPending_ && !text.empty();
  const int row = wraps ? std::min(row_ + 1, kTextRows) : row_;
  const int column = wraps ? 1 : column_;
  host_.OnPrint(row, column, colour_, text);
  PutText(text);
  if (line == Line::End) EndLine();
}

void Console::PrintText(std::string_view text, Line line) {
  PrintOnScreen(text, line);
}

void Console::PrintNumber(double value, Line line) {
  PrintOnScreen(NumberText(value), line);
}

void Console::PrintFormatted(std::string_view format, std::initializer_list<double> values,
                             Line line) {
  PrintOnScreen(FormatUsing(format, Values(values)), line);
}

// --- Files ------------------------------------------------------------------------------------

void Console::PrintIntoFile(std::string_view text, Line line) {
  if (!file_.IsOpen()) Fail("cannot write a line: no file is open");
  pendingLine_ += text;
  if (line == Line::End) WritePendingLine();
}

void Console::WritePendingLine() {
  std::string error;
  if (!file_.Append(pendingLine_ + "\r\n", error)) {
    Fail("cannot write to " + WhereIs(fileName_) + ": " + error);
  }
  host_.OnAppend(pendingLine_);
  pendingLine_.clear();
}

void Console::PrintText(ToFileTag, std::string_view text, Line line) {
  PrintIntoFile(text, line);
}

void Console::PrintNumber(ToFileTag, double value, Line line) {
  PrintIntoFile(NumberText(value), line);
}

void Console::PrintFormatted(ToFileTag, std::string_view format,
                             std::initializer_list<double> values, Line line) {
  PrintIntoFile(FormatUsing(format, Values(values)), line);
}

void Console::OpenAppend(std::string_view name) {
  CloseFile();
  std::string error;
  const std::string path(name);
  if (!file_.Open(path, error)) Fail("cannot open " + WhereIs(path) + ": " + error);
  fileName_ = path;
}

void Console::CloseFile() {
  if (!file_.IsOpen()) return;
  if (!pendingLine_.empty()) WritePendingLine();
  std::string error;
  if (!file_.Close(error)) Fail("cannot close " + WhereIs(fileName_) + ": " + error);
}

// --- Keyboard, clock, random ------------------------------------------------------------------

std::string Console::PollKey() {
  host_.PumpEvents();
  return keys_.Pop();
}

float Console::ClockSeconds() {
  const auto seconds = static_cast<float>(host_.TimeOfDay());
  // Just before midnight the nearest float may be 86400 itself, which is the next day's 0.
  return seconds < 86400.0f ? seconds : std::nextafter(86400.0f, 0.0f);
}

void Console::SeedRandom(float seed) {
  // The seed's bits as they are (std::bit_cast, which the web's library lacks).
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  random_.seed(bits);
}

float Console::RandomFraction() {
  if (scriptedNext_ < scripted_.size()) return scripted_[scriptedNext_++];
  return FractionFromBits(random_());
}

void Console::ScriptRandom(std::vector<float> fractions) {
  scripted_ = std::move(fractions);
  scriptedNext_ = 0;
}

// Only a key typed during the pause ends it. The keys already waiting are set aside while the
// host waits for the first new one, and then go back in front of the new ones, in the order in
// which they were typed.
void Console::SleepOrKey(float seconds) {
  std::vector<std::string> typedBefore;
  while (!keys_.Empty()) typedBefore.push_back(keys_.Pop());
  host_.Wait(WaitSeconds(seconds), true);
  std::vector<std::string> typedDuring;
  while (!keys_.Empty()) typedDuring.push_back(keys_.Pop());
  // The buffer holds no more keys than before; the newest that do not fit are dropped.
  for (const std::string& k : typedBefore) keys_.Push(k);
  for (const std::string& k : typedDuring) keys_.Push(k);
}

void Console::Wait(double seconds) {
  host_.Wait(WaitSeconds(seconds), false);
}

// --- Sound ------------------------------------------------------------------------------------

void Console::PlayMusic(std::string_view music) {
  host_.OnPlay(music);
  const std::vector<Tone> tones = ParseMusic(music, music_);
  host_.PlayTones(tones);
}

// --- Date, time, program ----------------------------------------------------------------------

std::string Console::DateText() {
  return DateTextOf(host_.Today());
}

std::string Console::TimeText() {
  return TimeTextOf(host_.WallTimeOfDay());
}

void Console::EndProgram() {
  CloseFile();
  host_.OnEnd();
  throw Stop{Stop::Then::EndProgram, 0, {}};
}

void Console::RunProgramFile(std::string_view name) {
  CloseFile();
  host_.OnRun(name);
  throw Stop{Stop::Then::RunProgramFile, 0, std::string(name)};
}

void Console::Fail(std::string message) {
  file_.Abandon();
  pendingLine_.clear();
  throw Stop{Stop::Then::EndProgram, kFailedStatus, std::move(message)};
}

}  // namespace drels
