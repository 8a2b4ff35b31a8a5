#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/observer.h"

namespace drels {

// The trace: one line per event, `WORLD n`, `PLAY "music"`, `PRINT row col colour "text"`,
// `APPEND "line"`, `END`, `RUN "name"`, text in UTF-8 and quoted as it is (no quote occurs in
// it). Each line goes to `write`, which may put the moment in front.
class TraceWriter final : public ConsoleObserver {
 public:
  explicit TraceWriter(std::function<void(const std::string&)> write) : write_(std::move(write)) {}

  void OnWorld(int number) override;
  void OnPlay(std::string_view music) override;
  void OnPrint(int row, int column, int colour, std::string_view cp437) override;
  void OnAppend(std::string_view line) override;
  void OnEnd() override;
  void OnRun(std::string_view name) override;

 private:
  std::function<void(const std::string&)> write_;
};

}  // namespace drels
