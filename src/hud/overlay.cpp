// Text drawn outside the bar lines: the big centred text, the difficulty
// menu and the block of result lines.
#include "hud/hud.h"
#include "platform/video.h"
#include "state/state.h"

void PrintBigText(const std::string& text) {
  SetFontSize(picMain, 48);
  SetTextPos(picMain, picMain.CurrentX, 64);
  const float w = TextWidth(picMain, text);
  SetTextPos(picMain, (320.0f - w) / 2.0f, 64);
  Print(picMain, text, false);
  SetFontSize(picMain, 12);
}

void DrawDifficultyMenu() {
  // No clear: redrawing all three names repaints the last choice in white.
  for (int16_t i = 0; i < 3; ++i) {
    const std::string name = DifficultyName(i);
    const float w = TextWidth(picBar, name);
    SetTextPos(picBar, static_cast<float>(128 * i + 32) - w / 2.0f, 48);
    if (i == mdlTazu.Difficulty) SetTextColor(picBar, 0xFF0000);
    Print(picBar, name, false);
    if (i == mdlTazu.Difficulty) SetTextColor(picBar, 0xFFFFFF);
  }
}

void PrintCenteredLines(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const float y = static_cast<float>(128 + 32 * i);
    const float w = TextWidth(picMain, lines[i]);
    SetTextPos(picMain, (320.0f - w) / 2.0f, y);
    Print(picMain, lines[i], false);
  }
}
