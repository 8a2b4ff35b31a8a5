#pragma once

#include <string>
#include <string_view>

namespace drels {

// The lines a host says on stderr, after the program's `name`, the same on every host.

// The program runs without its sound device (`why`), with the same timing.
std::string NoSoundLine(std::string_view name, std::string_view why);
// Ended by Ctrl+C, Ctrl+Break or a signal: kInterrupted, after the name where the host's
// output does not already say whose it is (the web page names the program itself).
inline constexpr std::string_view kInterrupted = "interrupted";
std::string InterruptedLine(std::string_view name);

// The title of the program's window: "DRELs (name)".
std::string WindowTitle(std::string_view name);
// Why the program's window could not be made, or the window of another program (a screen
// saver's, a preview's) could not be drawn in.
std::string CannotOpenWindow(std::string_view why);
std::string CannotDrawInWindow(std::string_view why);

// Says NoSoundLine once on stderr.
void SayNoSound(std::string_view name, std::string_view why);

}  // namespace drels
