// The floor for the screen saver's figures: the least a saver of a 640 x 480 picture does on
// Xlib alone. It puts a 640 x 480 picture on the root window ten times a second, one line of it
// changed each time, and sleeps in between. usage: x11_reference -root
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_reference: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  constexpr int kWidth = 640;
  constexpr int kHeight = 480;
  std::vector<std::uint32_t> pixels(kWidth * kHeight, 0);
  XImage* image = XCreateImage(display, DefaultVisual(display, screen),
                               static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.data()), kWidth, kHeight, 32, 0);
  const GC gc = DefaultGC(display, screen);
  for (int frame = 0;; ++frame) {
    const int row = frame % kHeight;
    for (int x = 0; x < kWidth; ++x) pixels[row * kWidth + x] = 0x00AAAA ^ (frame << 8);
    XPutImage(display, root, gc, image, 0, 0, 0, 0, kWidth, kHeight);
    XFlush(display);
    const timespec tenth{0, 100000000};
    nanosleep(&tenth, nullptr);
  }
}
