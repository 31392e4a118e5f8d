// The status bar, the title text, the difficulty menu and the goal results.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

std::string DifficultyName(int16_t level);
void RedrawBar(int16_t difficulty);
void PrintBarLine(const std::string& text, int16_t y);
void UpdateScoreLine();
void UpdatePositionLine();

void PrintBigText(const std::string& text);
void DrawDifficultyMenu();
void PrintCenteredLines(const std::vector<std::string>& lines);
