// How soon a screen saver shows something: starts the command given, then looks at the root
// window (through shared memory, so each look costs the server little) until a pixel is not
// black, the black of a window cleared not counting. Prints the milliseconds from just before
// the start to that look and the pid of the program, which it leaves running.
// usage: x11_first_content TIMEOUT_S COMMAND [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

bool AnyColour(const XImage* image) {
  const std::uint32_t mask =
      static_cast<std::uint32_t>(image->red_mask | image->green_mask | image->blue_mask);
  for (int y = 0; y < image->height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
    for (int x = 0; x < image->width; ++x) {
      if ((row[x] & mask) != 0) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x11_first_content TIMEOUT_S COMMAND [ARGS...]\n");
    return 2;
  }
  const double timeoutSeconds = std::atof(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "x11_first_content: no display with MIT-SHM\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(
      display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
      ZPixmap, nullptr, &segment, static_cast<unsigned>(DisplayWidth(display, screen)),
      static_cast<unsigned>(DisplayHeight(display, screen)));
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height,
             IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);

  // What the last program left on the root window goes: it starts black.
  XSetWindowBackground(display, root, BlackPixel(display, screen));
  XClearWindow(display, root);
  XSync(display, False);
  XShmGetImage(display, root, image, 0, 0, AllPlanes);
  if (AnyColour(image)) {
    std::fprintf(stderr, "x11_first_content: the root window cannot be made black\n");
    return 1;
  }

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    std::perror("x11_first_content: exec");
    _exit(127);
  }
  for (;;) {
    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    const Clock::time_point looked = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(looked - start).count();
    if (AnyColour(image)) {
      std::printf("%.1f %d\n", ms, static_cast<int>(pid));
      return 0;
    }
    if (ms > timeoutSeconds * 1000) {
      std::printf("none %d\n", static_cast<int>(pid));
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}
