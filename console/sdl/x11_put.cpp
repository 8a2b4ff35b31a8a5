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
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  XImage* image = nullptr;  // over the surface's pixels, which it does not own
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
  auto x = std::make_unique<X>();
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x->display, x->window, &attributes) == 0) return nullptr;
  x->visual = attributes.visual;
  x->depth = attributes.depth;
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  if (x->gc == nullptr) return nullptr;
  WidenSendBuffer(ConnectionNumber(x->display));
  std::unique_ptr<X11Put> put(new X11Put(std::move(x)));
  if (!put->Use(surface)) return nullptr;
  return put;
}

X11Put::X11Put(std::unique_ptr<X> x) : x_(std::move(x)) {}

X11Put::~X11Put() {
  Release();
  XFreeGC(x_->display, x_->gc);
  XFlush(x_->display);
}

void X11Put::Release() {
  if (x_->image == nullptr) return;
  x_->image->data = nullptr;  // the surface's pixels, SDL's to free
  XDestroyImage(x_->image);
  x_->image = nullptr;
}

bool X11Put::Use(const SDL_Surface& surface) {
  Release();
  if (!SamePixels(x_->visual, surface)) return false;
  x_->image = XCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, 0,
                           static_cast<char*>(surface.pixels), static_cast<unsigned>(surface.w),
                           static_cast<unsigned>(surface.h), 32, surface.pitch);
  if (x_->image == nullptr) return false;
  if (x_->image->bits_per_pixel != 32) {
    Release();
    return false;
  }
  // The pixels are 32-bit words in this machine's order; Xlib turns them into the server's.
  x_->image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return true;
}

void X11Put::Send(std::span<const SDL_Rect> rects) {
  if (x_->image == nullptr) return;
  for (const SDL_Rect& rect : rects) {
    XPutImage(x_->display, x_->window, x_->gc, x_->image, rect.x, rect.y, rect.x, rect.y,
              static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h));
  }
  XFlush(x_->display);
}

}  // namespace drels
