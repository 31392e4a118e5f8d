// Placeholder definitions; replaced by the image code.
#include "assets/assets.h"
std::vector<Color> BackdropPixels() { return std::vector<Color>(80 * 80, 0); }
std::vector<Color> ChipSheetPixels() { return std::vector<Color>(96 * 48, 0); }
std::vector<uint32_t> IconPixels() { return std::vector<uint32_t>(32 * 32, 0); }
void LoadAssets() {}
