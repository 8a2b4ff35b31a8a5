#pragma once

#include <string>
#include <string_view>

#include "console/host.h"

namespace drels {

// A host that passes every call on to another: the base of a host that changes one thing of
// another (for a test or a measurement). What it does not override, it forwards.
class ForwardingHost : public Host {
 public:
  explicit ForwardingHost(Host& inner) : inner_(inner) {}

  Terminal& terminal() override { return inner_.terminal(); }
  ClockReading ReadClocks() override { return inner_.ReadClocks(); }
  CalendarDate Today() override { return inner_.Today(); }
  void PumpEvents() override { inner_.PumpEvents(); }
  void PlayTune(const Tune& tune) override { inner_.PlayTune(tune); }
  void Wait(double seconds, bool untilKey) override { inner_.Wait(seconds, untilKey); }
  TextStore& Store() override { return inner_.Store(); }
  bool StartProgramFile(std::string_view name, std::string& error) override {
    return inner_.StartProgramFile(name, error);
  }

 protected:
  Host& inner() { return inner_; }

 private:
  Host& inner_;
};

}  // namespace drels
