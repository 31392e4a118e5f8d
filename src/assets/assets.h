// The built-in images, drawn by code: the 80x80 backdrop, the 96x48 chip
// sheet and the 32x32 icon.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/video.h"

// 80x80, row-major 0x00BBGGRR.
std::vector<Color> BackdropPixels();
// 96x48, row-major 0x00BBGGRR: masks in rows 0-23, pictures in rows 24-47.
std::vector<Color> ChipSheetPixels();
// 32x32, row-major 0xAABBGGRR (alpha 0 where the mask is transparent).
std::vector<uint32_t> IconPixels();

// Puts the backdrop on frmMain at (0, 0) and the chip sheet on picChip.
void LoadAssets();
