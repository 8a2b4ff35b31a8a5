#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "console/x11/x11_errors.h"

namespace drels {

// What the window's events and errors said since the last look.
struct WindowNews {
  enum class Loss {
    Kept,    // the window is there
    Gone,    // destroyed (or never there): nothing more can be drawn
    Failed,  // another X error, which Xlib's own handler would have ended the process for
  };
  bool redraw = false;  // exposed or resized: all of it must be drawn again
  bool resized = false;
  Loss loss = Loss::Kept;
  std::string why;  // what happened, when it was lost
};

// The connection to the X display of $DISPLAY and the window a screen saver draws in there:
// the root window, or another program's (XScreenSaver's, a settings dialog's preview). The
// server reports the window's exposures, changes of size and destruction to it; X errors are
// kept for the host to read (X11Errors).
class SaverWindow {
 public:
  // The window `id`, or the root window when `id` is 0. Without a display or such a window, or
  // for a window that cannot be drawn in: nullptr with the reason in `error`. `name` is the
  // program's, before the line said when the connection breaks.
  static std::unique_ptr<SaverWindow> Open(unsigned long id, const std::string& name,
                                           std::string& error);
  ~SaverWindow();
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  Display* display() const { return display_; }
  Window window() const { return window_; }
  const XWindowAttributes& attributes() const { return attributes_; }
  // The connection's descriptor, readable when the server has sent something.
  int Fd() const { return ConnectionNumber(display_); }
  // Whether Xlib holds events or errors that it has read already, which no poll of the
  // descriptor shows.
  bool Held() const;
  // Reads what the server has sent when `readable` (the descriptor polled so: the read never
  // waits and never comes back empty) and handles every event and error held.
  WindowNews Read(bool readable);

 private:
  SaverWindow() = default;
  void Handle(const XEvent& event, WindowNews& news);

  std::unique_ptr<X11Errors> errors_;  // outlives the display, which points to it
  Display* display_ = nullptr;
  Window window_ = 0;
  XWindowAttributes attributes_{};
};

}  // namespace drels
