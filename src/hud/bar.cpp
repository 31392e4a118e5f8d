// The status bar: the spread difficulty name and the three message lines.
#include <cmath>
#include <string>
#include <vector>

#include "hud/hud.h"
#include "platform/video.h"
#include "state/language.h"
#include "state/state.h"

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlue = 0xFF0000;

// The UTF-8 characters of a text, one string each.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    size_t len = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone sets the length: 0xE5 takes the second case and 3 bytes. A stray
    // continuation byte, below 0xC0, passes as a character of its own.
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    // A text that stops inside a character gives the bytes it has, so i never passes the end.
    if (i + len > text.size()) len = text.size() - i;
    chars.push_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

std::string FacingWord(float heading) {
  // A heading just short of a rest one still counts: 89.95 becomes 90.05 and floors to 90.
  // Mid-turn, 22.5 floors to 22 and gets no word.
  const double h = std::floor(static_cast<double>(heading) + 0.1);
  if (h == 0) return Tr("北");
  if (h == 90) return Tr("東");
  if (h == 180) return Tr("南");
  if (h == 270) return Tr("西");
  return "";
}

}  // namespace

std::string DifficultyName(int16_t level) {
  switch (level) {
    case 0: return "Easy";
    case 1: return "Normal";
    case 2: return "Hard";
    default: return "";
  }
}

void RedrawBar(int16_t difficulty) {
  Clear(picBar);
  const std::vector<std::string> letters = Characters(DifficultyName(difficulty));
  // The letters spread so that the last starts at 304: "Easy" has 4, so they stand 304 / 3, about
  // 101.3, apart.
  const size_t n = letters.size();
  SetTextColor(picBar, kBlue);
  // A one-letter name would divide by zero; it stands at x = 0.
  const float step = n > 1 ? static_cast<float>(304.0 / static_cast<double>(n - 1)) : 0.0f;
  for (size_t i = 0; i < n; ++i) {
    SetTextPos(picBar, static_cast<float>(i) * step, 48);
    Print(picBar, letters[i], false);
  }
  // White also stays set for DrawDifficultyMenu, which colours only the chosen name.
  SetTextColor(picBar, kWhite);
  for (size_t j = 0; j < mdlTazu.MessageLines.size(); ++j) {
    if (!mdlTazu.MessageLines[j].empty())
      PrintBarLine(mdlTazu.MessageLines[j], static_cast<int16_t>(16 * j));
  }
}

void PrintBarLine(const std::string& text, int16_t y) {
  SetFontSize(picBar, 12);
  // picMain stands at 12 points, the same face, so its measure is the bar's.
  const float w = TextWidth(picMain, text);
  SetTextPos(picBar, (320.0f - w) / 2.0f, y);
  Print(picBar, text, false);
  // Names are drawn without setting a size, so 24 points must be put back.
  SetFontSize(picBar, 24);
}

void UpdateScoreLine() {
  // 125 seconds read as 2 minutes 5, with no zero filled in.
  const int s = mdlTazu.ElapsedSeconds;
  mdlTazu.MessageLines[1] =
      Format(Tr("スコア：%1点, 時間：%2分%3秒"),
             {std::to_string(mdlTazu.Score), std::to_string(s / 60), std::to_string(s % 60)});
}

void UpdatePositionLine() {
  const Cell& p = mdlTazu.PlayerCell;
  std::string line;
  if (p.floor == kTrapRoomFloor) {
    line = Tr("位置：トラップ, ");
  } else {
    line = Format(Tr("位置：地下%1階, (%2, %3), "),
                  {std::to_string(p.floor + 1), std::to_string(p.col), std::to_string(p.row)});
  }
  line += Format(Tr("%1向き, 示：%2枚"),
                 {FacingWord(mdlTazu.Heading), std::to_string(mdlTazu.HintPapers)});
  // Only stored here; it shows at the next RedrawBar.
  mdlTazu.MessageLines[2] = line;
}
