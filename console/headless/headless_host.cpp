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

HeadlessHost::HeadlessHost(HeadlessOptions options) : options_(options) {}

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

void HeadlessHost::Attach(const Screen& screen, KeyQueue& keys) {
  screen_ = &screen;
  keys_ = &keys;
  lastGeneration_ = screen.Generation();
}

double HeadlessHost::Now() const {
  return options_.startTimeOfDay + elapsed_;
}

double HeadlessHost::TimeOfDay() {
  elapsed_ += options_.clockReadCost;
  StopWhenTimeIsUp();
  const double now = Now();
  const double timeOfDay = now - std::floor(now / kSecondsPerDay) * kSecondsPerDay;
  return timeOfDay < kSecondsPerDay ? timeOfDay : 0.0;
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

void HeadlessHost::PlayTones(std::span<const Tone> tones) {
  Present();
  double offset = 0;
  for (const Tone& tone : tones) {
    const double total = std::isfinite(tone.totalSeconds) ? std::max(tone.totalSeconds, 0.0) : 0;
    const double sound =
        std::isfinite(tone.soundSeconds) ? std::clamp(tone.soundSeconds, 0.0, total) : 0;
    if (options_.keepAudio && tone.frequencyHz > 0 && sound > 0) {
      audio_.push_back(ToneSpan{elapsed_ + offset, tone.frequencyHz, sound});
    }
    offset += total;
  }
  Advance(offset);
  StopWhenTimeIsUp();
}

void HeadlessHost::Wait(double seconds, bool untilKey) {
  DeliverDueKeys();
  Present();
  const double end = elapsed_ + (seconds > 0 ? seconds : 0);
  const double limit = std::min(end, options_.stopAfter);
  if (untilKey && keys_ != nullptr) {
    // Jump from key press to key press; the first one that reaches the queue ends the wait.
    while (keys_->Empty() && nextKey_ < pendingKeys_.size() &&
           pendingKeys_[nextKey_].first <= limit) {
      elapsed_ = std::max(elapsed_, pendingKeys_[nextKey_].first);
      DeliverDueKeys();
    }
    if (!keys_->Empty()) {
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
  if (keys_ == nullptr) return;
  while (nextKey_ < pendingKeys_.size() && pendingKeys_[nextKey_].first <= elapsed_) {
    keys_->Push(pendingKeys_[nextKey_].second);  // a full buffer drops it, as on a PC
    ++nextKey_;
  }
}

void HeadlessHost::Present() {
  if (screen_ == nullptr || screen_->Generation() == lastGeneration_) return;
  lastGeneration_ = screen_->Generation();
  ++framesPresented_;
  if (frameWatcher_) frameWatcher_(*screen_, elapsed_);
}

void HeadlessHost::StopWhenTimeIsUp() const {
  if (elapsed_ >= options_.stopAfter) throw Stop{Stop::Then::EndProgram, 0, {}};
}

// --- Trace ------------------------------------------------------------------------------------

void HeadlessHost::Trace(const std::string& event) {
  if (!options_.keepTrace) return;
  char seconds[64];
  std::snprintf(seconds, sizeof seconds, "%.4f ", elapsed_);
  trace_.push_back(seconds + event);
}

void HeadlessHost::OnWorld(int number) {
  Trace("WORLD " + std::to_string(number));
}

void HeadlessHost::OnPlay(std::string_view music) {
  Trace("PLAY \"" + Cp437ToUtf8(music) + "\"");
}

void HeadlessHost::OnPrint(int row, int column, int colour, std::string_view cp437) {
  Trace("PRINT " + std::to_string(row) + " " + std::to_string(column) + " " +
        std::to_string(colour) + " \"" + Cp437ToUtf8(cp437) + "\"");
}

void HeadlessHost::OnAppend(std::string_view line) {
  Trace("APPEND \"" + Cp437ToUtf8(line) + "\"");
}

void HeadlessHost::OnEnd() {
  Trace("END");
}

void HeadlessHost::OnRun(std::string_view name) {
  Trace("RUN \"" + Cp437ToUtf8(name) + "\"");
}

}  // namespace drels
