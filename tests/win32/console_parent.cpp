// Starts a Windows program from a console as Windows' command prompt starts one that is not a
// console program: it shares no standard handles with its parent, so what it prints reaches the
// console only if it attaches itself to it. Wine would otherwise hand its parent's console
// handles to the child, and a test could not tell. Waits for the program and ends with its
// exit status (1 with a message when it cannot start it).
//   console_parent PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: console_parent PROGRAM [ARGUMENTS...]\n", stderr);
    return 1;
  }
  std::wstring command;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command += L' ';
    command += L'"' + std::wstring(argv[i]) + L'"';
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // and all three null
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "console_parent: cannot start %ls (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
