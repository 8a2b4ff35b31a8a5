/*
 * Builds each message as a new string without a line end; only SayNoSound prints, adding the line
 * end itself.
 */
#include "console/kit/host_messages.h"

#include <cstdio>

namespace drels {

std::string NoSoundLine(std::string_view name, std::string_view why) {
  return std::string(name) + ": no sound (" + std::string(why) + "); running silent";
}

std::string InterruptedLine(std::string_view name) {
  return std::string(name) + ": " + std::string(kInterrupted);
}

std::string WindowTitle(std::string_view name) {
  return "DRELs (" + std::string(name) + ")";
}

std::string CannotOpenWindow(std::string_view why) {
  return "cannot open the window: " + std::string(why);
}

std::string CannotDrawInWindow(std::string_view why) {
  return "cannot draw in the window: " + std::string(why);
}

void SayNoSound(std::string_view name, std::string_view why) {
  // The temporary string lives until fprintf returns, which keeps the c_str() pointer valid for
  // the call.
  std::fprintf(stderr, "%s\n", NoSoundLine(name, why).c_str());
}

}  // namespace drels
