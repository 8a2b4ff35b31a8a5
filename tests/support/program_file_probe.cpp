// A running program for the test of OwnProgramFile: says "ready", waits for a line on stdin
// (while the test changes its file), then prints what OwnProgramFile finds: "file PATH" or
// "error REASON".
#include <cstdio>
#include <string>

#include "console/posix/program_file.h"

int main() {
  std::printf("ready\n");
  std::fflush(stdout);
  char line[16];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return 1;
  std::string error;
  const std::string file = drels::OwnProgramFile(error);
  std::printf("%s %s\n", file.empty() ? "error" : "file",
              file.empty() ? error.c_str() : file.c_str());
  return 0;
}
