// PNG output of surfaces, the window image and the icon.
#include "platform/png.h"

#include <png.h>

#include "platform/internal.h"
#include "platform/video.h"
#include "platform/window.h"

namespace {

// Packs 0xAABBGGRR words into bytes, keeping alpha only when asked to.
bool WritePixels(const std::string& path, const std::vector<uint32_t>& pixels, int width,
                 int height, bool alpha) {
  // The sign test comes first because a negative size cast to size_t would turn huge. The cast
  // applies before the multiplication, so the product is not formed in int.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
    return false;
  const size_t channels = alpha ? 4 : 3;
  std::vector<png_byte> bytes(pixels.size() * channels);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Byte c is bits 8c to 8c+7, so red comes out first: 0x00112233 becomes 33, 22, 11 in hex, and
    // a fourth byte 00 follows only with alpha.
    for (size_t c = 0; c < channels; ++c)
      bytes[channels * i + c] = static_cast<png_byte>((pixels[i] >> (8 * c)) & 0xFF);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The second 0 is the row stride, which tells libpng that rows are packed with no padding, as
  // the loop above lays them out.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<Color>& pixels, int width, int height) {
  return WritePixels(path, pixels, width, height, false);
}

bool WritePngRgba(const std::string& path, const std::vector<uint32_t>& pixels, int width,
                  int height) {
  return WritePixels(path, pixels, width, height, true);
}

// The three outputs are written only after the whole image has decoded, so a false return leaves
// them as they were.
bool ReadPng(const std::string& path, std::vector<Color>* pixels, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  // Must be set between the two read calls: the first fills in the file's own format, and both the
  // buffer size below and the decoding follow this one, three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  pixels->resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < pixels->size(); ++i)
    (*pixels)[i] =
        Color{bytes[3 * i]} | Color{bytes[3 * i + 1]} << 8 | Color{bytes[3 * i + 2]} << 16;
  return true;
}

// The size must match what WindowImage returns, since WritePixels refuses a pixel count other than
// 320 * 400.
bool WriteWindowPng(const std::string& path) { return WritePng(path, WindowImage(), 320, 400); }
