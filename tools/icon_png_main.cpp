// tazu-icon-png FILE: writes the built-in 32x32 icon as a PNG with alpha,
// for the desktop entry.
#include <cstdio>

#include "assets/assets.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tazu-icon-png FILE.png\n");
    return 2;
  }
  const std::vector<uint32_t> pixels = IconPixels();
  if (pixels.size() != size_t{32} * 32) {
    std::fprintf(stderr, "tazu-icon-png: the icon has %zu pixels, not 32x32\n", pixels.size());
    return 1;
  }
  if (!WritePngRgba(argv[1], pixels, 32, 32)) {
    std::fprintf(stderr, "tazu-icon-png: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
