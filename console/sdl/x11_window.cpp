#include "console/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace drels {
namespace {

// Whether `id` is `under` or one of its descendants.
bool InTree(Display* display, Window under, Window id) {
  if (under == id) return true;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) return false;
  const std::vector<Window> all(children, children + count);
  if (children != nullptr) XFree(children);
  for (Window child : all) {
    if (InTree(display, child, id)) return true;
  }
  return false;
}

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// The program's one user event: an X error, its code in `code`, the resource it names in
// `data1` and the request (major, and minor << 8) in `data2`.
constexpr Uint32 kX11ErrorEvent = SDL_USEREVENT;

void* AsPointer(unsigned long value) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
}

unsigned long FromPointer(const void* value) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(value));
}

// Runs inside Xlib, which allows no requests to the server here: the error only becomes an
// event, read where the program handles its events (SDL_PushEvent may be called from anywhere).
int QueueX11Error(Display*, XErrorEvent* error) {
  SDL_Event event{};
  event.type = kX11ErrorEvent;
  event.user.code = error->error_code;
  event.user.data1 = AsPointer(error->resourceid);
  event.user.data2 =
      AsPointer(error->request_code | (static_cast<unsigned long>(error->minor_code) << 8));
  SDL_PushEvent(&event);  // with the queue full the error is dropped: later ones follow it
  return 0;
}

// Xlib's word on a connection lost (the server ended or closed it) would name neither the
// program nor what it means; Xlib ends the process once this returns, so it ends it here.
int LoseX11Display(Display* display) {
  const int reason = errno;
  std::fprintf(stderr,
               "%s: lost the X display %s: the X server ended or closed the connection%s%s\n",
               program_invocation_short_name, DisplayString(display),
               reason != 0 && reason != EAGAIN ? ": " : "",
               reason != 0 && reason != EAGAIN ? std::strerror(reason) : "");
  ::_exit(1);
}

bool X11Of(SDL_Window* window, Display*& display, Window& xWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  display = info.info.x11.display;
  xWindow = info.info.x11.window;
  return true;
}

// "BadMatch (invalid parameter attributes) in X_PutImage on 0x400001", as Xlib's own handler
// names them.
std::string DescribeX11Error(Display* display, int code, unsigned long request,
                             unsigned long resource) {
  char text[160] = "";
  XGetErrorText(display, code, text, sizeof text);
  const std::string major = std::to_string(request & 0xFF);
  char name[160] = "";
  XGetErrorDatabaseText(display, "XRequest", major.c_str(), "", name, sizeof name);
  return std::string("the X server refused a request (") + text + " in " +
         (*name != '\0' ? name : "request " + major) + " on " + Hex(resource) + ")";
}

}  // namespace

bool FindX11Window(unsigned long id, unsigned long& window, std::string& error) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    error = std::string("no display: cannot open the X display ") +
            (name != nullptr && *name != '\0' ? name : "(DISPLAY is not set)");
    return false;
  }
  bool found = false;
  if (id == 0) {
    window = DefaultRootWindow(display);
    found = true;
  } else {
    for (int screen = 0; !found && screen < ScreenCount(display); ++screen) {
      found = InTree(display, RootWindow(display, screen), id);
    }
    XWindowAttributes attributes;
    if (found && XGetWindowAttributes(display, id, &attributes) != 0 &&
        attributes.c_class == InputOnly) {
      error = "the window " + Hex(id) + " (" + std::to_string(id) +
              ") takes input only: nothing can be drawn in it";
      found = false;
    } else if (found) {
      window = id;
    } else {
      error = "no window " + Hex(id) + " (" + std::to_string(id) + ") on the X display " +
              DisplayString(display);
    }
  }
  XCloseDisplay(display);
  return found;
}

void TakeX11Errors() {
  XSetErrorHandler(QueueX11Error);
  XSetIOErrorHandler(LoseX11Display);
}

void WatchX11Window(SDL_Window* window) {
  Display* display = nullptr;
  Window xWindow = 0;
  if (!X11Of(window, display, xWindow)) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for DestroyNotify, which SDL does not handle
  XSelectInput(display, xWindow, ExposureMask | StructureNotifyMask);
  // SDL read the window's size before the request took effect: a change in between would
  // never be reported, so it is reported as the server would have.
  XWindowAttributes attributes;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (XGetWindowAttributes(display, xWindow, &attributes) != 0 &&
      (attributes.width != width || attributes.height != height)) {
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = display;
    event.xconfigure.event = xWindow;
    event.xconfigure.window = xWindow;
    event.xconfigure.x = attributes.x;
    event.xconfigure.y = attributes.y;
    event.xconfigure.width = attributes.width;
    event.xconfigure.height = attributes.height;
    event.xconfigure.border_width = attributes.border_width;
    XPutBackEvent(display, &event);
  }
  XFlush(display);
}

X11Loss ReadX11Loss(const SDL_Event& event, SDL_Window* window, std::string& why) {
  Display* display = nullptr;
  Window xWindow = 0;
  if (event.type == SDL_SYSWMEVENT) {
    const SDL_SysWMmsg* message = event.syswm.msg;
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11 ||
        message->msg.x11.event.type != DestroyNotify || !X11Of(window, display, xWindow) ||
        message->msg.x11.event.xdestroywindow.window != xWindow) {
      return X11Loss::Kept;
    }
    why = "the window " + Hex(xWindow) + " was destroyed";
    return X11Loss::Gone;
  }
  if (event.type != kX11ErrorEvent || !X11Of(window, display, xWindow)) return X11Loss::Kept;
  const unsigned long resource = FromPointer(event.user.data1);
  if ((event.user.code == BadWindow || event.user.code == BadDrawable) && resource == xWindow) {
    why = "the window " + Hex(xWindow) + " was destroyed";
    return X11Loss::Gone;
  }
  why = DescribeX11Error(display, event.user.code, FromPointer(event.user.data2), resource);
  return X11Loss::Failed;
}

}  // namespace drels
