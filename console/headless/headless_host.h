#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/host.h"
#include "console/text_grid.h"

namespace drels {

struct HeadlessOptions {
  double startTimeOfDay = 12 * 3600.0;  // the clock's first reading
  CalendarDate date{1, 1, 2000};
  double clockReadCost = 0.00025;  // virtual seconds each clock read moves time on
  double keyPollCost = 0.00025;    // virtual seconds each key poll moves time on
  double stopAfter = 86400.0;      // the run ends (Stop, status 0) once this much time passed
  bool keepTrace = true;
  bool keepAudio = false;  // render every tune into the audio timeline
};

// A host with a virtual clock: time starts at a given time of day and moves only by the
// program's own waits and tunes, and by a fixed cost per clock read and per key poll. Every run
// with the same inputs is identical.
class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(HeadlessOptions options = {});

  // A key press at `atSeconds` of virtual time since the start.
  void PressKeyAt(double atSeconds, std::string_view keyText);
  // Virtual seconds since the start.
  double Elapsed() const { return elapsed_; }
  // Moves virtual time on (delivering keys that fall due), as a wait would.
  void Advance(double seconds);

  // What a person would have seen and heard.
  const std::vector<std::string>& TraceLines() const { return trace_; }
  std::uint64_t FramesPresented() const { return framesPresented_; }
  // Called with every frame shown and the virtual second from which it shows.
  void WatchFrames(std::function<void(const Screen&, double)> watcher) {
    frameWatcher_ = std::move(watcher);
  }
  // The shadow text grid as 30 lines of 80 characters, code page 437 shown as UTF-8.
  static std::string TextDump(const TextGrid& grid);
  // False with a reason in `error` when the file could not be written.
  bool WritePng(const Screen& screen, const std::string& path, std::string& error) const;
  bool WriteText(const TextGrid& grid, const std::string& path, std::string& error) const;
  bool WriteTrace(const std::string& path, std::string& error) const;
  bool WriteWav(const std::string& path, std::string& error) const;

  // Host
  void Attach(const Screen& screen, KeyQueue& keys) override;
  double TimeOfDay() override;
  CalendarDate Today() override;
  void PumpEvents() override;
  void PlayTones(std::span<const Tone> tones) override;
  void Wait(double seconds, bool untilKey) override;
  bool StartProgramFile(std::string_view name, std::string& error) override;
  void OnWorld(int number) override;
  void OnPlay(std::string_view music) override;
  void OnPrint(int row, int column, int colour, std::string_view cp437) override;
  void OnAppend(std::string_view line) override;
  void OnEnd() override;
  void OnRun(std::string_view name) override;

 private:
  // A tune's sounding part on the audio timeline.
  struct ToneSpan {
    double startSeconds;
    double frequencyHz;
    double seconds;
  };

  double Now() const;  // options_.startTimeOfDay + elapsed_
  void DeliverDueKeys();
  void Present();
  void StopWhenTimeIsUp() const;
  void Trace(const std::string& event);

  // Implementation state; see headless_host.cpp.
  HeadlessOptions options_;
  const Screen* screen_ = nullptr;
  KeyQueue* keys_ = nullptr;
  double elapsed_ = 0;
  std::vector<std::pair<double, std::string>> pendingKeys_;  // sorted by time
  std::size_t nextKey_ = 0;                                  // the first not yet delivered
  std::vector<std::string> trace_;
  std::vector<ToneSpan> audio_;
  std::uint64_t framesPresented_ = 0;
  std::uint64_t lastGeneration_ = 0;
  std::function<void(const Screen&, double)> frameWatcher_;
};

// Code page 437 to UTF-8, for the text dump and the trace.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace drels
