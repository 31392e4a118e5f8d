// Placeholder definitions; replaced by the status bar code.
#include "hud/hud.h"
std::string DifficultyName(int16_t) { return ""; }
void RedrawBar(int16_t) {}
void PrintBarLine(const std::string&, int16_t) {}
void UpdateScoreLine() {}
void UpdatePositionLine() {}
void PrintBigText(const std::string&) {}
void DrawDifficultyMenu() {}
void PrintCenteredLines(const std::vector<std::string>&) {}
