// The icon at the usual desktop sizes, from the game's own 32x32 pixels.
#pragma once
#include <cstdint>
#include <vector>

// The sizes the install puts under share/icons/hicolor.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The 32x32 icon (0xAABBGGRR, alpha 0 or 255) at size x size, with no
// colour the icon lacks, so the pixel art stays crisp: larger sizes repeat
// each pixel (whole multiples of 32 exactly), smaller ones keep of each
// block of pixels its darkest opaque one, so that the one-pixel outline,
// the eye and the mouth survive.
std::vector<uint32_t> IconAtSize(const std::vector<uint32_t>& icon, int size);

// A Windows .ico file holding the icon at every size of kIconSizes, each
// as a 32-bit image with its alpha (and the 1-bit mask older readers use).
std::vector<uint8_t> IcoFile(const std::vector<uint32_t>& icon);
