#include "console/x11/saver_window.h"

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>

#include "console/kit/host_messages.h"

namespace drels {
namespace {

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

std::string Destroyed(Window window) {
  return "the window " + Hex(window) + " was destroyed";
}

// The connection counts as writable while what the server has yet to read stays below a
// quarter of its send buffer, and Xlib waits for that before each request it writes: with the
// default buffer a frame's second strip would often wait for the server to read the first, one
// more wake-up. The largest buffer allowed without privileges holds a frame's strips.
void WidenSendBuffer(int socket) {
  int size = 0;
  socklen_t length = sizeof size;
  if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &size, &length) != 0) return;
  constexpr int kWanted = 4 << 20;  // the kernel holds it to its own limit
  if (size < kWanted) setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kWanted, sizeof kWanted);
}

}  // namespace

std::unique_ptr<SaverWindow> SaverWindow::Open(unsigned long id, const std::string& name,
                                               std::string& error) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* shown = std::getenv("DISPLAY");
    error = std::string("no display: cannot open the X display ") +
            (shown != nullptr && *shown != '\0' ? shown : "(DISPLAY is not set)");
    return nullptr;
  }
  std::unique_ptr<SaverWindow> saver(new SaverWindow());
  saver->errors_ = X11Errors::Take(display, name);
  saver->display_ = display;
  if (!saver->errors_) {
    error = "out of memory";
    return nullptr;
  }
  const Window window = id == 0 ? DefaultRootWindow(display) : id;
  saver->window_ = window;
  // Asked for before its size is read, so that no change of size between the two goes
  // unreported. A window that is not there answers both with an error, kept, not fatal.
  XSelectInput(display, window, ExposureMask | StructureNotifyMask);
  if (XGetWindowAttributes(display, window, &saver->attributes_) == 0) {
    error = "no window " + Hex(id) + " (" + std::to_string(id) + ") on the X display " +
            DisplayString(display);
    return nullptr;
  }
  if (saver->attributes_.c_class == InputOnly) {
    error = CannotDrawInWindow(Hex(window) + " is an InputOnly window, which shows nothing");
    return nullptr;
  }
  saver->errors_->TakeAll();  // none so far that matters
  WidenSendBuffer(ConnectionNumber(display));
  return saver;
}

SaverWindow::~SaverWindow() {
  if (display_ == nullptr) return;
  if (window_ != DefaultRootWindow(display_)) {
    // Another program's window, which it may still use: it keeps none of our requests.
    XSelectInput(display_, window_, NoEventMask);
  }
  XCloseDisplay(display_);
}

bool SaverWindow::Held() const {
  return XEventsQueued(display_, QueuedAlready) > 0 || errors_->Pending();
}

WindowNews SaverWindow::Read(bool readable) {
  WindowNews news;
  if (readable) XEventsQueued(display_, QueuedAfterReading);
  while (XEventsQueued(display_, QueuedAlready) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    Handle(event, news);
  }
  for (const X11Error& error : errors_->TakeAll()) {
    if (news.loss != WindowNews::Loss::Kept) break;
    if ((error.code == BadWindow || error.code == BadDrawable) && error.resource == window_) {
      news.loss = WindowNews::Loss::Gone;
      news.why = Destroyed(window_);
    } else {
      news.loss = WindowNews::Loss::Failed;
      news.why = errors_->Describe(error);
    }
  }
  return news;
}

void SaverWindow::Handle(const XEvent& event, WindowNews& news) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.window == window_ && event.xexpose.count == 0) news.redraw = true;
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == window_ && (event.xconfigure.width != attributes_.width ||
                                                 event.xconfigure.height != attributes_.height)) {
        attributes_.width = event.xconfigure.width;
        attributes_.height = event.xconfigure.height;
        news.redraw = true;
        news.resized = true;
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_ && news.loss == WindowNews::Loss::Kept) {
        news.loss = WindowNews::Loss::Gone;
        news.why = Destroyed(window_);
      }
      break;
    default:
      break;
  }
}

}  // namespace drels
