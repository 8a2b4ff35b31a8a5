#pragma once

#include <string_view>

namespace drels {

// What a watcher of the program sees of it through the console: the start of each world, every
// tune, every print on the screen, every line appended to a file, the end, and the start of a
// program file. The trace of the headless runner and of the browser's tests is one.
class ConsoleObserver {
 public:
  virtual ~ConsoleObserver() = default;
  virtual void OnWorld(int number) = 0;
  virtual void OnPlay(std::string_view music) = 0;
  // The cell where the text began, the colour it is painted in, and its characters (code
  // page 437) as painted.
  virtual void OnPrint(int row, int column, int colour, std::string_view cp437) = 0;
  virtual void OnAppend(std::string_view line) = 0;  // without its line end
  virtual void OnEnd() = 0;
  virtual void OnRun(std::string_view name) = 0;
};

// An observer that sees nothing: a console that nobody watches.
class Unobserved final : public ConsoleObserver {
 public:
  void OnWorld(int) override {}
  void OnPlay(std::string_view) override {}
  void OnPrint(int, int, int, std::string_view) override {}
  void OnAppend(std::string_view) override {}
  void OnEnd() override {}
  void OnRun(std::string_view) override {}
};

}  // namespace drels
