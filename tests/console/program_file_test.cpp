#include "console/posix/program_file.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/scratch.h"

extern char** environ;

namespace drels {
namespace {

namespace fs = std::filesystem;

// Runs a copy of the probe at `file`, lets `change` do its work on that file while the probe
// runs, and returns what the probe's OwnProgramFile then found.
std::string FoundAfter(const std::string& file, const std::function<void()>& change) {
  int toProbe[2];
  int fromProbe[2];
  if (pipe(toProbe) != 0 || pipe(fromProbe) != 0) return "no pipe";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toProbe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromProbe[1], 1);
  posix_spawn_file_actions_addclose(&actions, toProbe[1]);
  posix_spawn_file_actions_addclose(&actions, fromProbe[0]);
  char* argv[] = {const_cast<char*>(file.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toProbe[0]);
  close(fromProbe[1]);
  std::string said;
  FILE* in = fdopen(fromProbe[0], "r");
  FILE* out = fdopen(toProbe[1], "w");
  char line[4096];
  if (spawned == 0 && std::fgets(line, sizeof line, in) != nullptr &&
      std::string(line) == "ready\n") {
    change();
    std::fputs("go\n", out);
    std::fflush(out);
    if (std::fgets(line, sizeof line, in) != nullptr) said = line;
  }
  std::fclose(out);
  std::fclose(in);
  if (spawned == 0) waitpid(pid, nullptr, 0);
  if (!said.empty() && said.back() == '\n') said.pop_back();
  return said;
}

// The Dutch build starts its next world while its program file is there, whatever put it
// there; only a file that is gone, or that is no longer a program, stops it.
TEST(OwnProgramFile, IsTheFileByTheProgramsNameWhileThereIsAProgramThere) {
  test::ScratchDir dir;
  const std::string file = dir.Path("probe");
  const std::string gone = file + ": " + std::strerror(ENOENT);
  auto copyProbe = [&](const std::string& to) {
    fs::copy_file(DRELS_PROGRAM_FILE_PROBE, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all);
  };
  struct Case {
    const char* change;
    std::function<void()> apply;
    std::string found;
  };
  const Case cases[] = {
      {"left as it is", [] {}, "file " + file},
      // As a package upgrade does: the new version written beside it and renamed over it.
      {"replaced",
       [&] {
         copyProbe(dir.Path("probe.new"));
         fs::rename(dir.Path("probe.new"), file);
       },
       "file " + file},
      {"removed", [&] { fs::remove(file); }, "error " + gone},
      {"replaced by a file that is not executable",
       [&] {
         fs::remove(file);
         std::fclose(std::fopen(file.c_str(), "w"));
         fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
       },
       "error " + file + ": " + std::strerror(EACCES)},
      {"replaced by a directory",
       [&] {
         fs::remove(file);
         fs::create_directory(file);
       },
       "error " + file + ": not a program file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    fs::remove_all(file);
    copyProbe(file);
    EXPECT_EQ(FoundAfter(file, c.apply), c.found);
  }
}

}  // namespace
}  // namespace drels
