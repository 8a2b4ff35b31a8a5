#pragma once

#include <string>

namespace drels {

// The exit status of a program that ended because something failed (a file it could not write,
// a program file it could not start); the message says what and where.
inline constexpr int kFailedStatus = 1;
// The exit status of a program ended at once by Ctrl+Break, Ctrl+C or a signal, as an
// interrupted program ends (128 + SIGINT).
inline constexpr int kInterruptedStatus = 130;

// Thrown to leave a world for good. Caught only by the loop over worlds (RunProgram),
// so the stack never grows from one world to the next.
struct Stop {
  enum class Then {
    NextWorld,       // the English build's restart in place: a fresh world follows
    EndProgram,      // the program ends with `status` (and `message` when it failed)
    RunProgramFile,  // the program file named in `message` takes over
  };
  Then then = Then::EndProgram;
  int status = 0;
  std::string message;
};

}  // namespace drels
