#pragma once

#include <memory>
#include <string>

#include "console/host.h"

namespace drels {

// The browser host: the picture on the page's canvas, keys from the page's keydown events
// through the PC keyboard's table, square waves through WebAudio, the browser's local time,
// and the text file the program appends to kept in the browser's storage. Waits and tunes
// give the browser its thread back (the program is built with Asyncify), so the page stays
// responsive while the world's code blocks as it does everywhere. Only this folder includes
// emscripten.
class WebHost : public Host {
 public:
  // `programName` keeps this program's file apart from the other builds' in the browser's
  // storage; `fileName` is the file the program appends its lines to.
  static std::unique_ptr<WebHost> Open(const std::string& programName, const std::string& fileName);

  // Tells the page that the program has ended with `status`: it says so beside the picture.
  virtual void ProgramEnded(int status) = 0;
};

}  // namespace drels
