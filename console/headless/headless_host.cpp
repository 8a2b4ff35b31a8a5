#include "console/headless/headless_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/headless/calendar.h"
#include "console/stop.h"

namespace drels {
namespace {

constexpr double kSecondsPerDay = 86400.0;

}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : options_(options), traceWriter_([this](const std::string& event) {
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "%.4f ", elapsed_);
        trace_.push_back(seconds + event);
      }) {}

void HeadlessHost::PressKeyAt(double atSeconds, std::string_view keyText) {
  if (keyText.empty()) return;  // "" means no key
  // After the keys already due at the same moment, so presses keep their order.
  auto first = pendingKeys_.begin() + static_cast<std::ptrdiff_t>(nextKey_);
  auto at = std::upper_bound(first, pendingKeys_.end(), atSeconds,
                             [](double t, const auto& key) { return t < key.first; });
  pendingKeys_.emplace(at, atSeconds, std::string(keyText));
}

void HeadlessHost::Advance(double seconds) {
  if (seconds > 0) elapsed_ += seconds;
  DeliverDueKeys();
}

ConsoleObserver& HeadlessHost::Observer() {
  if (options_.keepTrace) return traceWriter_;
  return untraced_;
}

double HeadlessHost::Now() const {
  return options_.startTimeOfDay + elapsed_;
}

// One virtual clock serves as both: its steady reading counts from the midnight before the
// start, so that the console's local clock reads exactly the virtual time of day.
ClockReading HeadlessHost::ReadClocks() {
  elapsed_ += options_.clockReadCost;
  StopWhenTimeIsUp();
  const double now = Now();
  const double timeOfDay = now - std::floor(now / kSecondsPerDay) * kSecondsPerDay;
  return {now, timeOfDay < kSecondsPerDay ? timeOfDay : 0.0};
}

CalendarDate HeadlessHost::Today() {
  return AddDays(options_.date, static_cast<long long>(std::floor(Now() / kSecondsPerDay)));
}

void HeadlessHost::PumpEvents() {
  elapsed_ += options_.keyPollCost;
  DeliverDueKeys();
  Present();
  StopWhenTimeIsUp();
}

void HeadlessHost::PlayTune(const Tune& tune) {
  Present();
  if (options_.keepAudio && tune.Seconds() > 0) audio_.push_back(TuneAt{elapsed_, tune});
  Advance(tune.Seconds());
  StopWhenTimeIsUp();
}

void HeadlessHost::Wait(double seconds, bool untilKey) {
  DeliverDueKeys();
  Present();
  const double end = elapsed_ + (seconds > 0 ? seconds : 0);
  const double limit = std::min(end, options_.stopAfter);
  const KeyQueue& keys = terminal_.keys;
  if (untilKey) {
    // Jump from key press to key press; the first one that reaches the queue ends the wait.
    while (keys.Empty() && nextKey_ < pendingKeys_.size() &&
           pendingKeys_[nextKey_].first <= limit) {
      elapsed_ = std::max(elapsed_, pendingKeys_[nextKey_].first);
      DeliverDueKeys();
    }
    if (!keys.Empty()) {
      StopWhenTimeIsUp();
      return;
    }
  }
  elapsed_ = std::max(elapsed_, limit);
  DeliverDueKeys();
  StopWhenTimeIsUp();
}

bool HeadlessHost::StartProgramFile(std::string_view /*name*/, std::string& /*error*/) {
  return true;  // the next world runs in this process
}

void HeadlessHost::DeliverDueKeys() {
  while (nextKey_ < pendingKeys_.size() && pendingKeys_[nextKey_].first <= elapsed_) {
    terminal_.keys.Push(pendingKeys_[nextKey_].second);  // a full buffer drops it, as on a PC
    ++nextKey_;
  }
}

void HeadlessHost::Present() {
  if (!changes_.Pending()) return;
  ++framesPresented_;
  if (frameWatcher_) {
    frameWatcher_(terminal_.screen, changes_.Take(), elapsed_);
  } else {
    changes_.SkipChanges();  // nobody looks at them: finding them would cost a world's time
  }
}

void HeadlessHost::StopWhenTimeIsUp() const {
  if (elapsed_ >= options_.stopAfter) throw Stop{Stop::Then::EndProgram, 0, {}};
}

}  // namespace drels
