/*
 * Looks for a separate screen saver executable and replaces the running process with it. The
 * search returns a path, or an empty string when nothing fits. The second step takes such a path
 * with the original arguments, and its return means the process goes on as before.
 */
#include "app/saver_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace drels {
namespace {

// The folder of the running program's file, from /proc/self/exe; empty when unknown.
std::string OwnFolder() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error, so a length that fills the buffer counts as
  // unknown.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  const std::string file(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

}  // namespace

std::string FindSaverProgram(const std::string& programName, const std::string& hacksFolder,
                             const std::string& installedFolder) {
  const std::string name = programName + "-saver";
  const std::string own = OwnFolder();
  for (const std::string& folder : {own, own == installedFolder ? hacksFolder : std::string()}) {
    if (folder.empty()) continue;
    const std::string path = folder + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

void BecomeSaverProgram(const std::string& saver, char** argv, std::string& error) {
  std::vector<char*> args;
  std::string name = saver.substr(saver.rfind('/') + 1);
  args.push_back(name.data());
  // The saver's own name replaces argv[0]; when argv[0] is null there is nothing to skip or copy.
  for (char** arg = argv[0] != nullptr ? argv + 1 : argv; *arg != nullptr; ++arg)
    args.push_back(*arg);
  args.push_back(nullptr);
  execv(saver.c_str(), args.data());
  error = std::strerror(errno);
}

}  // namespace drels
