#pragma once

#include <memory>
#include <string>

#include "console/host.h"
#include "console/observer.h"

namespace drels {

// The browser host: the picture on the page's canvas, keys from the page's keydown events
// through the PC keyboard's table, the tunes' samples through WebAudio, the browser's clocks,
// and the program's text files kept in the browser's storage. Waits and tunes give the browser
// its thread back (the program is built with Asyncify), so the page stays responsive while the
// world's code blocks as it does everywhere. Only this folder includes emscripten.
class WebHost : public Host {
 public:
  // `programName` keeps this program's files apart from the other builds' in the browser's
  // storage.
  static std::unique_ptr<WebHost> Open(const std::string& programName);

  // What watches the console: the trace, when the page has a function drelsTrace(line) of its
  // own (tests and measurements install one before the page's scripts run); else nothing.
  virtual ConsoleObserver& Observer() = 0;
  // Tells the page that the program has ended with `status`: it says so beside the picture.
  virtual void ProgramEnded(int status) = 0;
};

}  // namespace drels
