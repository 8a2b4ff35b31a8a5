#include "app/win32/parent_console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

namespace drels {
namespace {

// A stream that already goes somewhere: a file, a pipe or a console of this process. A GUI
// program started from a command prompt has none, or a handle that is not its own.
bool Goes(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The console of the program that started this one, attached, or false when the parent has
// none (started from Explorer, a shortcut, the settings). This program may have it already:
// Wine gives its programs their parent's.
bool AttachParent() {
  return AttachConsole(ATTACH_PARENT_PROCESS) != 0 || GetLastError() == ERROR_ACCESS_DENIED;
}

// A stream of its own on the console's screen buffer, in text mode (CR LF), or `otherwise`. The
// C library's stdout of a GUI program may have no descriptor to reopen (Wine's has none), so
// the stream is a new one rather than stdout reopened.
std::FILE* ConsoleStream(std::FILE* otherwise, bool unbuffered) {
  HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return otherwise;
  const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(console), _O_TEXT);
  if (descriptor < 0) {
    CloseHandle(console);
    return otherwise;
  }
  std::FILE* stream = _fdopen(descriptor, "w");
  if (stream == nullptr) {
    _close(descriptor);
    return otherwise;
  }
  if (unbuffered) std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

}  // namespace

ConsoleStreams UseParentConsole() {
  ConsoleStreams streams{stdout, stderr};
  const bool out = Goes(STD_OUTPUT_HANDLE);
  const bool err = Goes(STD_ERROR_HANDLE);
  if ((out && err) || !AttachParent()) return streams;
  if (!out) streams.out = ConsoleStream(stdout, false);
  if (!err) streams.err = ConsoleStream(stderr, true);
  return streams;
}

}  // namespace drels
