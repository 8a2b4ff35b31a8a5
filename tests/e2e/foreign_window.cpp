// A window of another program for the saver to draw into, as the daemon's or its settings'
// preview window is, driven by the script one command a line on stdin:
//   cover          lays a window of the same size over it (a message box, say)
//   uncover        takes that window away again, so the server asks for the uncovered part
//   resize W H     gives it a new size
//   destroy        destroys it under the saver
// Each command is answered on stdout with "ok" once the server has carried it out. At the
// start it prints its window's id (0x hex) once the window is on the screen. The window's own
// background is 12 34 56 (hex), a colour the picture never has: wherever the saver failed to
// draw, that colour shows. With "input-only" the window is one that takes input only
// (InputOnly), which nothing can be drawn in.
// usage: foreign_window WIDTH HEIGHT [input-only]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr unsigned long kBackground = 0x123456;

Window MakeWindow(Display* display, int x, int y, unsigned width, unsigned height,
                  unsigned long background, bool inputOnly = false) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // placed and sized by this program alone
  attributes.background_pixel = background;
  attributes.event_mask = StructureNotifyMask;
  // A window that takes input only has no background.
  const unsigned long mask = CWOverrideRedirect | CWEventMask | (inputOnly ? 0 : CWBackPixel);
  const Window window = XCreateWindow(
      display, DefaultRootWindow(display), x, y, width, height, 0, inputOnly ? 0 : CopyFromParent,
      inputOnly ? InputOnly : InputOutput, CopyFromParent, mask, &attributes);
  XMapRaised(display, window);
  XEvent event;
  do {
    XWindowEvent(display, window, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  const bool inputOnly = argc == 4 && std::string(argv[3]) == "input-only";
  if (argc != 3 && !inputOnly) {
    std::fprintf(stderr, "usage: foreign_window WIDTH HEIGHT [input-only]\n");
    return 2;
  }
  const auto width = static_cast<unsigned>(std::atoi(argv[1]));
  const auto height = static_cast<unsigned>(std::atoi(argv[2]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "foreign_window: cannot open the display\n");
    return 1;
  }
  if (DefaultDepth(display, DefaultScreen(display)) != 24) {
    std::fprintf(stderr, "foreign_window: needs a 24-bit display\n");
    return 1;
  }
  const Window window = MakeWindow(display, 0, 0, width, height, kBackground, inputOnly);
  std::printf("0x%lx\n", window);
  std::fflush(stdout);

  Window cover = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "cover" && cover == 0) {
      XWindowAttributes attributes;
      XGetWindowAttributes(display, window, &attributes);
      cover =
          MakeWindow(display, attributes.x, attributes.y, static_cast<unsigned>(attributes.width),
                     static_cast<unsigned>(attributes.height), 0xC0C0C0);
    } else if (command == "uncover" && cover != 0) {
      XDestroyWindow(display, cover);
      cover = 0;
    } else if (command == "resize") {
      unsigned w = 0;
      unsigned h = 0;
      if (!(words >> w >> h) || w == 0 || h == 0) {
        std::fprintf(stderr, "foreign_window: resize needs a width and a height\n");
        return 2;
      }
      XResizeWindow(display, window, w, h);
    } else if (command == "destroy") {
      XDestroyWindow(display, window);
    } else {
      std::fprintf(stderr, "foreign_window: cannot \"%s\" now\n", line.c_str());
      return 2;
    }
    XSync(display, False);
    std::printf("ok\n");
    std::fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
