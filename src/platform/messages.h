// Messages to the player: one line each, "tazu: " first, where the
// platform shows such lines (standard error on the desktop).
#pragma once
#include <string>

void Warn(const std::string& line);
