// Shared between the platform layer's own files; game code never sees it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform.h"

// The glyph face and cache (text.cpp).
bool InitText(std::string* error);

// Whether the real window is open, for the caption and message box.
bool WindowOpen();
