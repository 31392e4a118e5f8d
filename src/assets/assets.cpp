// Puts the built-in images where the view reads them.
#include "assets/assets.h"

namespace {

void Paste(Surface& s, const std::vector<Color>& pixels, int width, int height) {
  if (s.Width < width || s.Height < height) return;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      s.Pixels[static_cast<size_t>(y) * s.Width + x] = pixels[static_cast<size_t>(y) * width + x];
  s.Dirty = true;
}

}  // namespace

void LoadAssets() {
  Paste(frmMain, BackdropPixels(), 80, 80);
  Paste(picChip, ChipSheetPixels(), 96, 48);
}
