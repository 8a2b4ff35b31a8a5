#include "console/sdl/x11_put.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/socket.h>

#include <bit>

namespace drels {

struct X11Put::X {
  Display* display = nullptr;
  Window window = 0;
  XImage* image = nullptr;  // over the surface's pixels, which it does not own
  GC gc = nullptr;
};

namespace {

// Whether the visual's pixels are the surface's: 32-bit words with the same colour masks.
bool SamePixels(const Visual* visual, const SDL_Surface& surface) {
  const SDL_PixelFormat* format = surface.format;
  return visual != nullptr && format->BytesPerPixel == 4 && visual->red_mask == format->Rmask &&
         visual->green_mask == format->Gmask && visual->blue_mask == format->Bmask;
}

// The connection counts as writable while what the server has yet to read stays below a
// quarter of its send buffer, and Xlib waits for that before each request it writes. With the
// default buffer a frame's second image would often wait for the server to read the first:
// one more wake-up. The largest buffer allowed without privileges holds a frame's images.
void WidenSendBuffer(int socket) {
  int size = 0;
  socklen_t length = sizeof size;
  if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &size, &length) != 0) return;
  constexpr int kWanted = 4 << 20;  // the kernel holds it to its own limit
  if (size < kWanted) setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kWanted, sizeof kWanted);
}

}  // namespace

std::unique_ptr<X11Put> X11Put::For(SDL_Window* window, const SDL_Surface& surface) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  Display* display = info.info.x11.display;
  const Window xWindow = info.info.x11.window;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, xWindow, &attributes) == 0 ||
      !SamePixels(attributes.visual, surface)) {
    return nullptr;
  }
  auto x = std::make_unique<X>();
  x->display = display;
  x->window = xWindow;
  x->image =
      XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                   static_cast<char*>(surface.pixels), static_cast<unsigned>(surface.w),
                   static_cast<unsigned>(surface.h), 32, surface.pitch);
  if (x->image == nullptr) return nullptr;
  std::unique_ptr<X11Put> put(new X11Put(std::move(x)));  // frees the image from here on
  if (put->x_->image->bits_per_pixel != 32) return nullptr;
  // The pixels are 32-bit words in this machine's order; Xlib turns them into the server's.
  put->x_->image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  put->x_->gc = XCreateGC(display, xWindow, 0, nullptr);
  if (put->x_->gc == nullptr) return nullptr;
  WidenSendBuffer(ConnectionNumber(display));
  return put;
}

X11Put::X11Put(std::unique_ptr<X> x) : x_(std::move(x)) {}

X11Put::~X11Put() {
  x_->image->data = nullptr;  // the surface's pixels, SDL's to free
  XDestroyImage(x_->image);
  if (x_->gc != nullptr) XFreeGC(x_->display, x_->gc);
  XFlush(x_->display);
}

void X11Put::Send(std::span<const SDL_Rect> rects) {
  for (const SDL_Rect& rect : rects) {
    XPutImage(x_->display, x_->window, x_->gc, x_->image, rect.x, rect.y, rect.x, rect.y,
              static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h));
  }
  XFlush(x_->display);
}

}  // namespace drels
