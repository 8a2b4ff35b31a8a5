#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/headless/atomic_file.h"
#include "console/host.h"
#include "console/kit/changed_rects.h"
#include "console/kit/trace.h"
#include "console/observer.h"
#include "console/posix/append_file.h"
#include "console/text_grid.h"

namespace drels {

struct HeadlessOptions {
  double startTimeOfDay = 12 * 3600.0;  // the clock's first reading
  CalendarDate date{1, 1, 2000};
  double clockReadCost = 0.00025;  // virtual seconds each clock read moves time on
  double keyPollCost = 0.00025;    // virtual seconds each key poll moves time on
  double stopAfter = 86400.0;      // the run ends (Stop, status 0) once this much time passed
  bool keepTrace = true;
  bool keepAudio = false;  // keep every tune for the audio timeline
};

// A host with a virtual clock: time starts at a given time of day and moves only by the
// program's own waits and tunes, and by a fixed cost per clock read and per key poll. Every run
// with the same inputs is identical. Its files are those of the current directory.
class HeadlessHost final : public Host {
 public:
  // Called with every frame shown, what changed in it, and the virtual second it shows from.
  using FrameWatcher = std::function<void(const Screen&, std::span<const PictureRect>, double)>;

  explicit HeadlessHost(HeadlessOptions options = {});

  // A key press at `atSeconds` of virtual time since the start.
  void PressKeyAt(double atSeconds, std::string_view keyText);
  // Virtual seconds since the start.
  double Elapsed() const { return elapsed_; }
  // Moves virtual time on (delivering keys that fall due), as a wait would.
  void Advance(double seconds);
  // Shows the screen when it changed since it was last shown.
  void Present();

  // What watches the console for the trace: the trace's writer when it is kept.
  ConsoleObserver& Observer();
  // What a person would have seen and heard.
  const std::vector<std::string>& TraceLines() const { return trace_; }
  std::uint64_t FramesPresented() const { return framesPresented_; }
  void WatchFrames(FrameWatcher watcher) { frameWatcher_ = std::move(watcher); }
  // The shadow text grid as 30 lines of 80 characters, code page 437 shown as UTF-8.
  static std::string TextDump(const TextGrid& grid);
  // Each writes its capture to an opened `file` and commits it; false with a reason in `error`
  // when it could not be written (the file is then not committed).
  bool WritePng(const Screen& screen, AtomicFile& file, std::string& error) const;
  bool WriteText(const TextGrid& grid, AtomicFile& file, std::string& error) const;
  bool WriteTrace(AtomicFile& file, std::string& error) const;
  bool WriteWav(AtomicFile& file, std::string& error) const;

  // Host
  Terminal& terminal() override { return terminal_; }
  ClockReading ReadClocks() override;
  CalendarDate Today() override;
  void PumpEvents() override;
  void PlayTune(const Tune& tune) override;
  void Wait(double seconds, bool untilKey) override;
  TextStore& Store() override { return store_; }
  bool StartProgramFile(std::string_view name, std::string& error) override;

 private:
  // A tune on the audio timeline.
  struct TuneAt {
    double startSeconds;
    Tune tune;
  };

  double Now() const;  // options_.startTimeOfDay + elapsed_
  void DeliverDueKeys();
  void StopWhenTimeIsUp() const;

  // Implementation state; see headless_host.cpp.
  HeadlessOptions options_;
  Terminal terminal_;
  PictureChanges changes_{terminal_.screen};
  DirectoryStore store_;
  TraceWriter traceWriter_;
  Unobserved untraced_;
  double elapsed_ = 0;
  std::vector<std::pair<double, std::string>> pendingKeys_;  // sorted by time
  std::size_t nextKey_ = 0;                                  // the first not yet delivered
  std::vector<std::string> trace_;
  std::vector<TuneAt> audio_;
  std::uint64_t framesPresented_ = 0;
  FrameWatcher frameWatcher_;
};

}  // namespace drels
