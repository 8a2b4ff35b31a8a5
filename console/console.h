#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/key_queue.h"
#include "console/local_clock.h"
#include "console/music.h"
#include "console/observer.h"
#include "console/palette.h"
#include "console/screen.h"
#include "console/text_grid.h"
#include "console/text_store.h"

namespace drels {

// Whether a print ends its line: the cursor goes to column 1 of the next row (in a file: CR LF).
enum class Line : bool { Stay, End };

// Selects the open file as the target of a print.
struct ToFileTag {};
inline constexpr ToFileTag ToFile{};

// The console the world draws, prints, listens and plays through. It is the same on every host;
// the host only shows, sounds, times and starts things. `observer` sees what the program does
// (the trace); it and the host outlive the console.
class Console {
 public:
  explicit Console(Host& host, ConsoleObserver& observer = Unwatched());
  ~Console() = default;  // abandons a file left open (its unfinished line is not written)
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- Screen -----------------------------------------------------------------------------
  void OpenGraphicsScreen();  // 640 x 480, 16 colors, cleared, cursor at row 1, column 1
  void ClearScreen();         // every pixel 0, cursor at row 1, column 1
  // One-pixel outline of radius nearest(radius), clipped; the same call gives the same pixels.
  void DrawCircle(int x, int y, float radius, int color);
  // Fills the pixels 4-connected to (x, y) that are not of `border`; nothing when (x, y) is off
  // the surface.
  void FillRegion(int x, int y, int fill, int border);
  void SetPixel(int x, int y, int color);

  // --- Text grid --------------------------------------------------------------------------
  void MoveCursor(int row, int column);  // row 1-30, column 1-80
  void SetTextColor(int color);          // a color of console/palette.h
  // Each character paints its whole cell: glyph in the text color, the rest black.
  void PrintText(std::string_view text, Line line = Line::Stay);
  // A blank or "-", the digits, a blank.
  void PrintNumber(double value, Line line = Line::Stay);
  // Each run of "#" is a field for the next value: rounded, right-aligned, a minus taking a
  // position; a value too wide is printed whole after "%". More values than fields: the format
  // starts again; fewer: the text stops in front of the first field left without a value.
  void PrintFormatted(std::string_view format, std::initializer_list<double> values,
                      Line line = Line::Stay);
  // The same three into the open file.
  void PrintText(ToFileTag, std::string_view text, Line line = Line::Stay);
  void PrintNumber(ToFileTag, double value, Line line = Line::Stay);
  void PrintFormatted(ToFileTag, std::string_view format, std::initializer_list<double> values,
                      Line line = Line::Stay);

  // --- Keyboard, clock, random ------------------------------------------------------------
  // Never waits: "", one character, or NUL and a scan character.
  std::string PollKey();
  float ClockSeconds();  // seconds since midnight
  void SeedRandom(float seed);
  float RandomFraction();  // uniform in [0, 1), never 1
  // Returns after `seconds`, or at a key pressed meanwhile, which stays queued. Keys that were
  // already waiting do not end it.
  void SleepOrKey(float seconds);
  // Waits `seconds` without regard to keys (a pass delay, a countdown tick). Not a busy wait.
  void Wait(double seconds);

  // --- Sound ------------------------------------------------------------------------------
  // Plays a music string and returns when it has sounded. Octave and length carry over.
  void PlayMusic(std::string_view music);
  // How long `music` would sound if it were played now, from the octave and length the last
  // music left. Plays nothing and changes nothing: the next PlayMusic starts as it would have.
  double TuneSeconds(std::string_view music) const;

  // --- Date, time, files, program ---------------------------------------------------------
  std::string DateText();  // "MM-DD-YYYY"
  std::string TimeText();  // "HH:MM:SS"
  // Opens a text file of the current directory for appending, creating it if absent. Each
  // line printed into it is written with one write when it ends, on a line of its own, whole
  // or not at all. A failure ends the program with a message, and leaves no file behind that
  // was not there before.
  void OpenAppend(std::string_view name);
  void CloseFile();
  [[noreturn]] void EndProgram();
  [[noreturn]] void RunProgramFile(std::string_view name);
  // Ends the program with a message and exit status 1.
  [[noreturn]] void Fail(std::string message);

  // --- For the program and its tests ------------------------------------------------------
  void NoteWorld(int number) { observer_.OnWorld(number); }
  // The next fractions RandomFraction returns, before it goes back to the generator.
  void ScriptRandom(std::vector<float> fractions);
  Host& host() { return host_; }
  const Screen& screen() const { return screen_; }
  const TextGrid& text() const { return text_; }
  KeyQueue& keys() { return keys_; }
  // The console that nobody watches.
  static ConsoleObserver& Unwatched();
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int textColor() const { return color_; }

 private:
  void PutCharacter(unsigned char character);
  void PutText(std::string_view text);
  void EndLine();
  void PrintOnScreen(std::string_view text, Line line);
  void PrintIntoFile(std::string_view text, Line line);
  void WritePendingLine();

  // Implementation state; see console.cpp.
  Host& host_;
  ConsoleObserver& observer_;
  Screen& screen_;  // the host's
  KeyQueue& keys_;  // the host's
  TextGrid text_;
  MusicState music_;
  LocalClock clock_;
  int row_ = 1;
  int column_ = 1;
  // The last column was just printed: the next character goes to column 1 of the next row,
  // while an end of line only moves there once.
  bool wrapPending_ = false;
  int color_ = color::LightGray;
  std::mt19937_64 random_{0};
  std::vector<float> scripted_;
  std::size_t scriptedNext_ = 0;
  std::unique_ptr<StoredFile> file_;
  std::string fileName_;
  std::string pendingLine_;
};

}  // namespace drels
