#pragma once

#include <memory>

#include "console/host.h"

namespace drels {

// The waits of the program realised as literal busy loops over the clock, as a program built
// straight from the design of a 1990s PC would do them. Wraps a real host; used only to measure
// what sleeping waits save.
class SpinningHost final : public Host {
 public:
  explicit SpinningHost(std::unique_ptr<Host> inner) : inner_(std::move(inner)) {}

  void Attach(const Screen& screen, KeyQueue& keys) override {
    keys_ = &keys;
    inner_->Attach(screen, keys);
  }
  double TimeOfDay() override { return inner_->TimeOfDay(); }
  CalendarDate Today() override { return inner_->Today(); }
  void PumpEvents() override { inner_->PumpEvents(); }
  void PlayTones(std::span<const Tone> tones) override { inner_->PlayTones(tones); }
  void Wait(double seconds, bool untilKey) override {
    const double start = inner_->TimeOfDay();
    for (;;) {
      inner_->PumpEvents();
      if (untilKey && !keys_->Empty()) return;
      double passed = inner_->TimeOfDay() - start;
      if (passed < 0) passed += 86400.0;
      if (passed >= seconds) return;
    }
  }
  bool StartProgramFile(std::string_view name, std::string& error) override {
    return inner_->StartProgramFile(name, error);
  }

 private:
  std::unique_ptr<Host> inner_;
  KeyQueue* keys_ = nullptr;
};

}  // namespace drels
