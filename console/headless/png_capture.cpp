/*
 * Encodes a screen as a PNG in memory with libpng's simplified API, then writes and commits the
 * bytes, so a failed encoding returns before anything is written to the file.
 */
#include <png.h>

#include <array>
#include <string>

#include "console/headless/atomic_file.h"
#include "console/headless/headless_host.h"

namespace drels {

// The screen as an indexed PNG in the PC palette.
bool HeadlessHost::WritePng(const Screen& screen, AtomicFile& file, std::string& error) const {
  const std::string& path = file.Path();
  std::array<png_byte, 16 * 3> colourMap{};
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    // The casts keep the low byte of each shift, so a palette value of 0xAA5500 becomes the
    // entries 0xAA, 0x55, 0x00.
    colourMap[i * 3 + 0] = static_cast<png_byte>(kPalette[i] >> 16);
    colourMap[i * 3 + 1] = static_cast<png_byte>(kPalette[i] >> 8);
    colourMap[i * 3 + 2] = static_cast<png_byte>(kPalette[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;

  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call takes that size as the
  // buffer's capacity and sets it to the bytes written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, screen.Data(), kScreenWidth,
                                 colourMap.data())) {
    error = std::string("cannot encode the PNG for ") + path + ": " + image.message;
    return false;
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, screen.Data(), kScreenWidth,
                                 colourMap.data())) {
    error = std::string("cannot encode the PNG for ") + path + ": " + image.message;
    return false;
  }
  bytes.resize(size);
  return file.Write(bytes.data(), bytes.size(), error) && file.Commit(error);
}

}  // namespace drels
