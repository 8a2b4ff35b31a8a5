// An InputOnly window, which shows nothing and so cannot be drawn in, for the saver to be
// given: it prints the window's id (0x hex) once the server has made it, and keeps it until
// its stdin ends.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "input_only_window: cannot open the display\n");
    return 1;
  }
  XSetWindowAttributes attributes{};
  const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0,
                                      InputOnly, CopyFromParent, 0, &attributes);
  XSync(display, False);
  std::printf("0x%lx\n", window);
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  XCloseDisplay(display);
  return 0;
}
