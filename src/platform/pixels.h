// The picture and a window's pixels, with no platform type in them: kept
// apart so that the display server's own code, whose headers take names
// the platform uses, can share them.
#pragma once
#include <cstdint>

// The window shows the 320x400 picture at the largest whole-number scale
// that fits, centred, with black around it.
constexpr int kPictureWidth = 320, kPictureHeight = 400;
struct PictureFit {
  int scale = 1, left = 0, top = 0;  // the picture's top-left corner
};

// Rows [first, end) of a surface.
struct RowSpan {
  int first = 0, end = 0;
};
// A window's 32-bit pixels: pitch in pixels, each channel 8 bits wide at
// its shift, opaque the bits that make a pixel opaque (an alpha mask or 0).
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int pitch = 0, width = 0, height = 0;
  int redShift = 16, greenShift = 8, blueShift = 0;
  uint32_t opaque = 0;
};
// The shift of a channel 8 bits wide at a byte boundary, from its mask; -1
// for any other mask.
inline int ChannelShift(uint64_t mask) {
  for (int shift = 0; shift <= 24; shift += 8)
    if (mask == uint64_t{0xFF} << shift) return shift;
  return -1;
}
