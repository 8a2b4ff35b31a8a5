#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "console/kit/kit_host.h"

namespace drels {

// The Windows host: a window of GDI showing the picture (full screen at the start, Alt+Enter to
// a window and back), the keyboard through the console's PC keyboard table, tones through
// waveOut, QueryPerformanceCounter and the local time, and the files of the current directory.
// Every wait sleeps in MsgWaitForMultipleObjects on a waitable timer, woken by the window's
// messages. Only this folder includes windows.h.
class Win32Host : public KitHost {
 public:
  // The program's window, titled "DRELs (name)", with the icon of the program's resources
  // (resource 1). Without an audio device the host runs silent with the same timing and says
  // so once on stderr, after the program's `name`. The close button ends the program with
  // status 0; Ctrl+C, Ctrl+Break and the end of the session (logging off) with status 130 and
  // "name: interrupted" (at the end of the session Windows may end the process first, with a
  // status of its own). No window: nullptr and the reason in `error`.
  static std::unique_ptr<Win32Host> Open(const std::string& name, std::string& error);
  // A screen saver full screen on the primary monitor, above every other window, without the
  // mouse pointer, silent: a key, a click, a real movement of the mouse or another program
  // taking the focus ends it with status 0, as any Windows screen saver.
  static std::unique_ptr<Win32Host> OpenSaver(const std::string& name, std::string& error);
  // A screen saver in the preview of the Screen Saver settings: a window of its own filling
  // `parent`, silent, reading no keys; ended with status 0 when `parent` goes.
  static std::unique_ptr<Win32Host> OpenPreview(HWND parent, const std::string& name,
                                                std::string& error);
};

}  // namespace drels
