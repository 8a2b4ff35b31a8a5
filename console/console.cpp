/*
 * Turns the program's drawing, printing, key, clock, random, sound and file calls into work on the
 * host's screen, key queue, clocks and text store. Screen prints meet in PrintOnScreen, which
 * tells the observer and then paints character by character, keeping pixels and text grid in step.
 * File prints gather in pendingLine_ until the line ends. The program ends by a thrown Stop, so
 * nothing after EndProgram, RunProgramFile or Fail runs in the caller.
 */
#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "console/clock_text.h"
#include "console/glyphs.h"
#include "console/random_fraction.h"
#include "console/raster.h"
#include "console/stop.h"
#include "console/text_format.h"
#include "console/tune.h"

namespace drels {
namespace {

// With 80 columns and 30 rows, these cells cover the 640 x 480 surface exactly.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// A wait of a negative or undefined length is no wait at all.
double WaitSeconds(double seconds) {
  // A NaN compares false here and so becomes 0 as well; writing the test as seconds < 0 would let
  // it through.
  return seconds > 0 ? seconds : 0;
}

// The span borrows the caller's list and copies nothing, so it must be used up within the print
// call that received the list.
std::span<const double> Values(std::initializer_list<double> values) {
  return {values.begin(), values.size()};
}

}  // namespace

// screen_ and keys_ refer to the host's own terminal, so what is drawn or queued here is at once
// what the host sees.
Console::Console(Host& host, ConsoleObserver& observer)
    : host_(host),
      observer_(observer),
      screen_(host.terminal().screen),
      keys_(host.terminal().keys) {}

ConsoleObserver& Console::Unwatched() {
  // Holds nothing: every console may share it.
  static Unobserved nobody;
  return nobody;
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

void Console::DrawCircle(int x, int y, float radius, int color) {
  DrawCircleOn(screen_, x, y, radius, color);
}

void Console::FillRegion(int x, int y, int fill, int border) {
  FillRegionOn(screen_, x, y, fill, border);
}

void Console::SetPixel(int x, int y, int color) {
  screen_.Set(x, y, color);
}

// --- Text grid --------------------------------------------------------------------------------

void Console::MoveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kTextRows);
  column_ = std::clamp(column, 1, kTextColumns);
  wrapPending_ = false;
}

void Console::SetTextColor(int color) {
  // The mask keeps the index inside the palette and works only while kCount is a power of two.
  color_ = color & (color::kCount - 1);
}

// Cell (30, 80) starts at pixel x = 632, y = 464 and ends at 639, 479. A wrap left over from
// column 80 is carried out first, because it changes the row and column used below.
void Console::PutCharacter(unsigned char character) {
  if (wrapPending_) EndLine();
  const Glyph& glyph = kGlyphs[character];
  const int left = (column_ - 1) * kCellWidth;
  const int top = (row_ - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const bool ink = (glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
      screen_.Set(left + x, top + y, ink ? color_ : color::Black);
    }
  }
  text_.At(row_, column_) = TextCell{character, static_cast<std::uint8_t>(color_)};
  if (column_ == kTextColumns) {
    // The cursor stays on column 80 for now. A full row 5 followed by an end of line thus leads to
    // row 6, not row 7.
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
  // The observer must hear where the text will really appear: with a wrap pending on row 5, that
  // is row 6, column 1. An empty text paints nothing, so it leaves the wrap pending.
  const bool wraps = wrapPending_ && !text.empty();
  const int row = wraps ? std::min(row_ + 1, kTextRows) : row_;
  const int column = wraps ? 1 : column_;
  observer_.OnPrint(row, column, color_, text);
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
  if (!file_) Fail("cannot write a line: no file is open");
  pendingLine_ += text;
  if (line == Line::End) WritePendingLine();
}

// The observer hears of a line only after it was written, and without its CR LF. On failure Fail
// throws, having already dropped the pending text.
void Console::WritePendingLine() {
  std::string error;
  if (!AppendLine(*file_, pendingLine_ + "\r\n", error)) {
    Fail("cannot write to " + host_.Store().WhereIs(fileName_) + ": " + error);
  }
  observer_.OnAppend(pendingLine_);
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
  // The earlier file goes first, while fileName_ still names it, so its unfinished line and any
  // error message belong to the right file.
  CloseFile();
  std::string error;
  const std::string path(name);
  file_ = host_.Store().OpenForAppending(path, error);
  if (!file_) Fail("cannot open " + host_.Store().WhereIs(path) + ": " + error);
  fileName_ = path;
}

void Console::CloseFile() {
  if (!file_) return;
  // Text left by a print with Line::Stay still becomes a full line, with CR LF.
  if (!pendingLine_.empty()) WritePendingLine();
  std::string error;
  const bool closed = file_->Close(error);
  // Let go before Fail, which would otherwise abandon a file that has already been through Close.
  file_.reset();
  if (!closed) Fail("cannot close " + host_.Store().WhereIs(fileName_) + ": " + error);
}

// --- Keyboard, clock, random ------------------------------------------------------------------

std::string Console::PollKey() {
  host_.PumpEvents();
  return keys_.Pop();
}

// Floats just below 86400 lie 1/128 apart, so 86399.998 rounds up to 86400; the result is then
// 86399.9921875, which keeps the range below 86400.
float Console::ClockSeconds() {
  const auto seconds = static_cast<float>(clock_.TimeOfDay(host_.ReadClocks()));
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
  // Scripted fractions do not advance the generator, so its own sequence resumes where it stood.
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
  // The queue is emptied so that whatever it holds after the wait was typed during it.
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
  observer_.OnPlay(music);
  // Parsing updates music_, so a string that only sets an octave, such as "o3", still affects the
  // next one.
  const std::vector<Tone> tones = ParseMusic(music, music_);
  host_.PlayTune(Tune(tones));
}

double Console::TuneSeconds(std::string_view music) const {
  MusicState state = music_;  // a copy: measuring leaves the carried octave and length alone
  return Tune(ParseMusic(music, state)).Seconds();
}

// --- Date, time, program ----------------------------------------------------------------------

std::string Console::DateText() {
  return DateTextOf(host_.Today());
}

std::string Console::TimeText() {
  // Taken straight from the host's wall time, without passing through clock_ as ClockSeconds does.
  return TimeTextOf(host_.ReadClocks().wallTimeOfDay);
}

// The file is closed first: if its last line cannot be written, Fail throws from there, the
// observer gets no OnEnd and the exit status is the failed one.
void Console::EndProgram() {
  CloseFile();
  observer_.OnEnd();
  throw Stop{Stop::Then::EndProgram, 0, {}};
}

void Console::RunProgramFile(std::string_view name) {
  CloseFile();
  observer_.OnRun(name);
  throw Stop{Stop::Then::RunProgramFile, 0, std::string(name)};
}

// Clearing the file and the pending line before the throw means that a later CloseFile finds
// nothing to do and cannot fail a second time over the same line.
void Console::Fail(std::string message) {
  if (file_) file_->Abandon();
  file_.reset();
  pendingLine_.clear();
  throw Stop{Stop::Then::EndProgram, kFailedStatus, std::move(message)};
}

}  // namespace drels
