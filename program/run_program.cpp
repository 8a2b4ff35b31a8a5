/*
 * Runs one world after another and turns the Stop that ends each into what comes next: a new
 * world, the exit status, or another program file. StartWorld ends in a cycle that only a Stop
 * leaves, so the catch block decides how the loop goes on.
 */
#include "program/run_program.h"

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/printable.h"
#include "console/stop.h"
#include "program/failure.h"
#include "program/start_up.h"
#include "program/world.h"

namespace drels {

void ReserveTexts(World& world) {
  world.melody.reserve(256);
  world.messageText.reserve(64);
  world.titleText.reserve(32);
  world.keyText.reserve(16);
}

int RunProgram(Console& console, const Build& build, PassObserver* observer) {
  for (int n = 1;; ++n) {
    // Made afresh in each round, so no request, tally or text passes from one world to the next.
    World world{};
    ReserveTexts(world);
    Stage s{world, console, build, observer};
    console.NoteWorld(n);
    try {
      StartWorld(s);
    } catch (const Stop& stop) {
      switch (stop.then) {
        case Stop::Then::NextWorld:
          continue;
        case Stop::Then::EndProgram:
          if (!stop.message.empty()) {
            std::fprintf(stderr, "%s\n", Printable(stop.message).c_str());
          }
          // Other endings print their message to stderr alone.
          if (stop.status == kFailedStatus) ShowFailure(console, stop.message);
          return stop.status;
        case Stop::Then::RunProgramFile: {
          std::string error;
          if (!console.host().StartProgramFile(stop.message, error)) {
            const std::string failure = "cannot start " + stop.message + ": " + error;
            std::fprintf(stderr, "%s\n", Printable(failure).c_str());
            ShowFailure(console, failure);
            return kFailedStatus;
          }
          // Once the file has been started, a new world begins here.
          continue;
        }
      }
    }
  }
}

}  // namespace drels
