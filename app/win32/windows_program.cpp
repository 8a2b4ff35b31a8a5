/*
 * Turns a Windows command line into one of six ways to run. The arguments become UTF-8 and are
 * read into options, whose mode then decides: help, version and bad arguments print and return,
 * settings show a message box, and the other three open a Win32Host through RunOnHost. Full screen
 * and preview run the unattended form of the build, the plain program the build as given.
 */
#include "app/win32/windows_program.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/run_on_host.h"
#include "app/win32/parent_console.h"
#include "app/windows_saver_options.h"
#include "builds/build.h"
#include "console/win32/win32_host.h"
#include "console/win32/win32_text.h"

namespace drels {
namespace {

using Mode = WindowsSaverOptions::Mode;

// The arguments as Windows gives them, in UTF-8, without the program's name.
std::vector<std::string> Arguments() {
  int count = 0;
  // RunWindowsProgram is passed no argv, so the words come from the process's own command line.
  // The array is one block, released by a single LocalFree; when it is null the list stays empty,
  // as if no arguments were given.
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; words != nullptr && i < count; ++i) args.push_back(Utf8Of(words[i]));
  if (words != nullptr) LocalFree(words);
  return args;
}

std::string Usage(const char* name) {
  const std::string n = name;
  return "usage: " + n + "             the program, full screen\n" + "       " + n +
         " /s          the screen saver, full screen\n" + "       " + n +
         " /p HWND     the screen saver in the preview window HWND\n" + "       " + n +
         " /c[:HWND]   the screen saver's settings (it has none)\n" + "       " + n +
         " /?          this text\n" + "       " + n + " --version   the program's version\n" +
         "The .scr files start their settings without arguments. /p:HWND and /c HWND are the\n"
         "same; the letters may be either case. Exit status: 0 stopped (Enter, the window\n"
         "closed, the screen saver ended), 1 failed, 2 bad arguments, 130 interrupted (Ctrl+C,\n"
         "Ctrl+Break, the session ended).\n";
}

// The settings box of a saver that has nothing to set, owned by the settings' window, saying so
// in the file's language (string 2 of its resources, app/win32/drels.rc.in).
int ShowSettings(const char* programName, std::uint64_t owner) {
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(owner));
  // A handle that no longer names a window would make MessageBoxW fail without showing anything,
  // so the box then gets no owner.
  if (window != nullptr && !IsWindow(window)) window = nullptr;
  const std::wstring title = WideOf(std::string("DRELs (") + programName + ")");
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource itself and returns the
  // text's length. That text need not end in a null, so the string is built from both; a missing
  // resource gives 0 and the English text.
  const int length =
      LoadStringW(GetModuleHandleW(nullptr), 2, reinterpret_cast<wchar_t*>(&text), 0);
  const std::wstring message = length > 0 ? std::wstring(text, static_cast<std::size_t>(length))
                                          : std::wstring(L"This screen saver has nothing to set.");
  MessageBoxW(window, message.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
  return 0;
}

}  // namespace

int RunWindowsProgram(const Build& build, const char* programName, bool saverFile) {
  WindowsSaverOptions options;
  std::string error;
  const bool read = ReadWindowsSaverOptions(Arguments(), saverFile, options, error);
  ConsoleStreams console{stdout, stderr};
  // Only the cases that print and return look for the parent's console; the rest leave stdout and
  // stderr alone.
  if (!read || options.mode == Mode::Help || options.mode == Mode::Version) {
    console = UseParentConsole();
  }
  if (!read) {
    std::fprintf(console.err, "%s: %s\n%s", programName, error.c_str(), Usage(programName).c_str());
    std::fflush(console.err);
    return 2;
  }
  switch (options.mode) {
    case Mode::Help:
      std::fputs(Usage(programName).c_str(), console.out);
      // The stream may hold the text until it is flushed, so a failed write can first show here
      // and turns status 0 into 1.
      return std::fflush(console.out) == 0 ? 0 : 1;
    case Mode::Version:
      std::fprintf(console.out, "%s (DRELs) %s\n", programName, DRELS_VERSION);
      return std::fflush(console.out) == 0 ? 0 : 1;
    case Mode::Settings:
      return ShowSettings(programName, options.window);
    case Mode::FullScreen:
      return RunOnHost<Win32Host>(UnattendedOf(build), programName, [programName](std::string& e) {
        return Win32Host::OpenSaver(programName, e);
      });
    case Mode::Preview: {
      HWND parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(options.window));
      return RunOnHost<Win32Host>(UnattendedOf(build), programName,
                                  [parent, programName](std::string& e) {
                                    return Win32Host::OpenPreview(parent, programName, e);
                                  });
    }
    case Mode::Program:
      break;
  }
  // Only Mode::Program gets here, as the other cases return.
  return RunOnHost<Win32Host>(build, programName, [programName](std::string& e) {
    return Win32Host::Open(programName, e);
  });
}

}  // namespace drels
