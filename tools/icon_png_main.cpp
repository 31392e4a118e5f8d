// tazu-icon-png FILE [SIZE]: writes the built-in 32x32 icon as a PNG with
// alpha, for the desktop entry and the web page; at SIZE x SIZE when given
// (16 to 512). A FILE ending in .ico gets every size in one Windows icon
// file instead.
#include <cstdio>
#include <fstream>
#include <string>

#include "assets/assets.h"
#include "icon_sizes.h"
#include "platform/png.h"

namespace {

int WriteIco(const std::string& path) {
  const std::vector<uint8_t> ico = IcoFile(IconPixels());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
  out.close();
  if (ico.empty() || !out) {
    std::fprintf(stderr, "tazu-icon-png: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]).ends_with(".ico")) return WriteIco(argv[1]);
  int size = 32;
  if (argc == 3) {
    const std::string s = argv[2];
    size =
        s.size() <= 3 && s.find_first_not_of("0123456789") == std::string::npos ? std::stoi(s) : 0;
  }
  if (argc < 2 || argc > 3 || size < 16 || size > 512) {
    std::fprintf(stderr, "usage: tazu-icon-png FILE.png [SIZE, 16 to 512] | FILE.ico\n");
    return 2;
  }
  const std::vector<uint32_t> pixels = IconAtSize(IconPixels(), size);
  if (pixels.empty()) {
    std::fprintf(stderr, "tazu-icon-png: the built-in icon is not 32x32\n");
    return 1;
  }
  if (!WritePngRgba(argv[1], pixels, size, size)) {
    std::fprintf(stderr, "tazu-icon-png: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
