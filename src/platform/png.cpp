// PNG output of surfaces and the window image.
#include <png.h>

#include "platform/internal.h"

bool WritePng(const std::string& path, const std::vector<Color>& pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
    return false;
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<uint8_t>(pixels[i] & 0xFF);
    rgb[3 * i + 1] = static_cast<uint8_t>((pixels[i] >> 8) & 0xFF);
    rgb[3 * i + 2] = static_cast<uint8_t>((pixels[i] >> 16) & 0xFF);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

bool WriteWindowPng(const std::string& path) { return WritePng(path, WindowImage(), 320, 400); }
