// PNG files of 32-bit pixels (libpng stays inside src/platform).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video.h"

bool WritePng(const std::string& path, const std::vector<Color>& pixels, int width, int height);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped) into 0x00BBGGRR pixels.
bool ReadPng(const std::string& path, std::vector<Color>* pixels, int* width, int* height);
// The same with alpha: pixels are 0xAABBGGRR.
bool WritePngRgba(const std::string& path, const std::vector<uint32_t>& pixels, int width,
                  int height);
