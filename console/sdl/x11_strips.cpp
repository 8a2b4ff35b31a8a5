#include "console/sdl/x11_strips.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/socket.h>

#include <bit>

#include "console/screen.h"

namespace drels {

struct X11Strips::X {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
};

namespace {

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

// A colour's value in a true-colour pixel by its mask, from its 8 bits.
std::uint32_t Channel(std::uint32_t value8, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t value = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
  return (value << shift) & static_cast<std::uint32_t>(mask);
}

bool WholeBytes(unsigned long mask) {
  return std::popcount(mask) == 8 && std::countr_zero(mask) % 8 == 0;
}

}  // namespace

std::unique_ptr<X11Strips> X11Strips::For(SDL_Window* window) {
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
  // A 32-bit image of the window's visual is what the strips are: colours by their masks (true
  // or direct colour, as Xvfb's default visual is), 24 or 32 deep.
  int formats = 0;
  XPixmapFormatValues* format = XListPixmapFormats(x->display, &formats);
  int bitsPerPixel = 0;
  for (int i = 0; i < formats; ++i) {
    if (format[i].depth == attributes.depth) bitsPerPixel = format[i].bits_per_pixel;
  }
  if (format != nullptr) XFree(format);
  Visual* visual = attributes.visual;
  if (visual == nullptr || bitsPerPixel != 32 ||
      (visual->c_class != TrueColor && visual->c_class != DirectColor)) {
    return nullptr;
  }
  x->visual = visual;
  x->depth = attributes.depth;
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  if (x->gc == nullptr) return nullptr;
  XSetForeground(x->display, x->gc, 0);  // black, for Clear
  WidenSendBuffer(ConnectionNumber(x->display));
  std::unique_ptr<X11Strips> strips(new X11Strips(std::move(x)));
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    strips->colours_[i] = Channel((kPalette[i] >> 16) & 0xFF, visual->red_mask) |
                          Channel((kPalette[i] >> 8) & 0xFF, visual->green_mask) |
                          Channel(kPalette[i] & 0xFF, visual->blue_mask);
  }
  strips->byteChannels_ = WholeBytes(visual->red_mask) && WholeBytes(visual->green_mask) &&
                          WholeBytes(visual->blue_mask);
  return strips;
}

X11Strips::X11Strips(std::unique_ptr<X> x) : x_(std::move(x)) {}

X11Strips::~X11Strips() {
  XFreeGC(x_->display, x_->gc);
  XFlush(x_->display);
}

bool X11Strips::Size(int& width, int& height) const {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x_->display, x_->window, &attributes) == 0) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

void X11Strips::Put(const PictureRect& out, const std::uint8_t* pixels, int pitch) {
  XImage image{};
  image.width = out.width;
  image.height = out.height;
  image.format = ZPixmap;
  // Xlib only reads the pixels; its image type has no const.
  image.data = reinterpret_cast<char*>(const_cast<std::uint8_t*>(pixels));
  // The pixels are 32-bit words in this machine's order; Xlib turns them into the server's.
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = x_->depth;
  image.bytes_per_line = pitch;
  image.bits_per_pixel = 32;
  image.red_mask = x_->visual->red_mask;
  image.green_mask = x_->visual->green_mask;
  image.blue_mask = x_->visual->blue_mask;
  if (XInitImage(&image) == 0) return;
  XPutImage(x_->display, x_->window, x_->gc, &image, 0, 0, out.x, out.y,
            static_cast<unsigned>(out.width), static_cast<unsigned>(out.height));
}

void X11Strips::Clear(const PictureRect& rect) {
  if (rect.width <= 0 || rect.height <= 0) return;
  XFillRectangle(x_->display, x_->window, x_->gc, rect.x, rect.y, static_cast<unsigned>(rect.width),
                 static_cast<unsigned>(rect.height));
}

void X11Strips::Flush() {
  XFlush(x_->display);
}

}  // namespace drels
