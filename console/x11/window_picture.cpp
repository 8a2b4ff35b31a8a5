#include "console/x11/window_picture.h"

#include <bit>

#include "console/kit/frame_period.h"
#include "console/kit/host_messages.h"
#include "console/kit/picture_fit.h"

namespace drels {
namespace {

// Where an 8-bit channel sits in a pixel, or -1 when the mask is no whole byte.
int ByteShift(unsigned long mask) {
  for (int shift = 0; shift <= 24; shift += 8) {
    if (mask == 0xFFul << shift) return shift;
  }
  return -1;
}

// Whether the window's pixels go to the server as 32-bit words (ZPixmap at its depth).
bool WordPixels(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool words = false;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) words = formats[i].bits_per_pixel == 32;
  }
  if (formats != nullptr) XFree(formats);
  return words;
}

}  // namespace

std::unique_ptr<WindowPicture> WindowPicture::For(Display* display, Window window,
                                                  const XWindowAttributes& attributes,
                                                  std::string& error) {
  const Visual* visual = attributes.visual;
  const int red = ByteShift(visual->red_mask);
  const int green = ByteShift(visual->green_mask);
  const int blue = ByteShift(visual->blue_mask);
  if ((visual->c_class != TrueColor && visual->c_class != DirectColor) || red < 0 || green < 0 ||
      blue < 0 || !WordPixels(display, attributes.depth)) {
    error = CannotDrawInWindow("its pixels (depth " + std::to_string(attributes.depth) +
                               ") are not 8-bit red, green and blue in 32-bit words");
    return nullptr;
  }
  GC gc = XCreateGC(display, window, 0, nullptr);
  std::unique_ptr<WindowPicture> picture(new WindowPicture(display, window, attributes, gc));
  // A depth of 32 holds alpha beside the colours: opaque.
  const std::uint32_t rest =
      attributes.depth == 32
          ? ~static_cast<std::uint32_t>(visual->red_mask | visual->green_mask | visual->blue_mask)
          : 0;
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    const std::uint32_t rgb = kPalette[i];
    picture->colours_[i] = (((rgb >> 16) & 0xFF) << red) | (((rgb >> 8) & 0xFF) << green) |
                           ((rgb & 0xFF) << blue) | rest;
  }
  XSetForeground(display, gc, picture->colours_[0]);
  picture->Resize(attributes.width, attributes.height);
  return picture;
}

WindowPicture::WindowPicture(Display* display, Window window, const XWindowAttributes& attributes,
                             GC gc)
    : display_(display),
      window_(window),
      visual_(attributes.visual),
      depth_(attributes.depth),
      gc_(gc),
      framePeriod_(FramePeriod(0)) {}

WindowPicture::~WindowPicture() {
  XFreeGC(display_, gc_);
}

void WindowPicture::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  const PictureRect fit = FitPicture(width, height);
  if (fit.width < kScreenWidth) {
    // Shrunk (a settings dialog's preview), filtered: nearest-neighbour would drop whole rows
    // and columns of the picture, and with them strokes of the letters.
    scaler_.SetScale(FillPicture(width, height));
  } else {
    scaler_.SetArea(fit);
  }
  redraw_ = true;
}

SteadyTime WindowPicture::NextFrameDue(const PictureChanges& changes) const {
  return redraw_ || changes.Pending() ? lastFrame_ + framePeriod_ : SteadyTime::max();
}

void WindowPicture::ClearMargins() {
  const PictureRect area = scaler_.Area();
  const int right = area.x + area.width;
  const int bottom = area.y + area.height;
  XRectangle margins[4];
  int count = 0;
  const auto add = [&](int x, int y, int w, int h) {
    if (w > 0 && h > 0) {
      margins[count++] = XRectangle{static_cast<short>(x), static_cast<short>(y),
                                    static_cast<unsigned short>(w), static_cast<unsigned short>(h)};
    }
  };
  add(0, 0, width_, area.y);                        // above
  add(0, bottom, width_, height_ - bottom);         // below
  add(0, area.y, area.x, area.height);              // left
  add(right, area.y, width_ - right, area.height);  // right
  if (count > 0) XFillRectangles(display_, window_, gc_, margins, count);
}

void WindowPicture::Put(const PictureRect& out, const std::uint8_t* pixels, int pitch) {
  XImage image{};
  image.width = out.width;
  image.height = out.height;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(const_cast<std::uint8_t*>(pixels));
  // The pixels are 32-bit words in this machine's order; Xlib turns them into the server's.
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = depth_;
  image.bytes_per_line = pitch;
  image.bits_per_pixel = 32;
  image.red_mask = visual_->red_mask;
  image.green_mask = visual_->green_mask;
  image.blue_mask = visual_->blue_mask;
  if (XInitImage(&image) == 0) return;
  XPutImage(display_, window_, gc_, &image, 0, 0, out.x, out.y, static_cast<unsigned>(out.width),
            static_cast<unsigned>(out.height));
}

bool WindowPicture::Present(const Screen& screen, PictureChanges& changes, SteadyTime now) {
  const bool drawn = changes.Pending();
  if (!(redraw_ || drawn) || now < lastFrame_ + framePeriod_) return false;
  if (redraw_) {
    if (contentShown_) {
      ClearMargins();
      changes.ShowAllAgain();
    } else {
      // Nothing shown yet: the picture is black where the program has not drawn.
      XFillRectangle(display_, window_, gc_, 0, 0, static_cast<unsigned>(width_),
                     static_cast<unsigned>(height_));
    }
    redraw_ = false;
  }
  for (const PictureRect& rect : changes.Take()) {
    painter_.Paint(scaler_, screen.Data(), rect, colours_,
                   [this](const PictureRect& out, const std::uint8_t* pixels, int pitch) {
                     Put(out, pixels, pitch);
                   });
  }
  XFlush(display_);
  // The window cleared before the program has drawn anything is no frame of its: the first one
  // follows as soon as it is drawn.
  if (!drawn) return false;
  lastFrame_ = now;
  contentShown_ = true;
  firstFrame_.FrameShown();
  return true;
}

}  // namespace drels
