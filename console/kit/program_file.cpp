/*
 * Turns facts gathered elsewhere into a yes or one reason: the first failed check writes `error`,
 * which stays untouched on success.
 */
#include "console/kit/program_file.h"

namespace drels {

bool IsStartableProgramFile(const ProgramFileFacts& facts, std::string& error) {
  // Tested before `regular`, whose default of false would otherwise hide this reason.
  if (!facts.unreadable.empty()) {
    error = facts.path.empty() ? "its own file is unknown: " + facts.unreadable
                               : facts.path + ": " + facts.unreadable;
    return false;
  }
  if (!facts.regular) {
    error = facts.path + ": not a program file";
    return false;
  }
  if (!facts.notRunnable.empty()) {
    error = facts.path + ": " + facts.notRunnable;
    return false;
  }
  return true;
}

}  // namespace drels
