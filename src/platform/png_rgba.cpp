// PNG output with an alpha channel, for the desktop icon.
#include <png.h>

#include "platform/platform.h"

// Unpacks the pixel words into a byte buffer and has libpng write it as an RGBA file, returning
// false before touching the path when the size is not positive or does not match the pixel count.
bool WritePngRgba(const std::string& path, const std::vector<uint32_t>& pixels, int width,
                  int height) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return false;
  std::vector<png_byte> rgba;
  rgba.reserve(pixels.size() * 4);
  // Lowest byte first gives R, G, B, A: 0x80112233 becomes 33, 22, 11, 80 in hex.
  for (const uint32_t p : pixels) {
    rgba.push_back(static_cast<png_byte>(p & 0xFF));
    rgba.push_back(static_cast<png_byte>((p >> 8) & 0xFF));
    rgba.push_back(static_cast<png_byte>((p >> 16) & 0xFF));
    rgba.push_back(static_cast<png_byte>((p >> 24) & 0xFF));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}
