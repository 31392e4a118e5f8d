// tazu --replay FILE: a recording played in the window at real speed.
#pragma once
#include <string>

#include "platform/window.h"

// Replay speeds in quarters: 1/4x to 16x, 1x at the start.
constexpr int kSlowestQuarters = 1, kFastestQuarters = 64, kRealSpeedQuarters = 4;

// Checks the whole file headless first, so one that is not a recording or
// that fails to replay gives one line naming its line and no window opens;
// then plays it in the window. Returns the exit status.
int RunReplay(const std::string& path, int scale, WindowPlace* place);
// The same up to the window: checks the file and readies the handlers
// that play it; 0, or the exit status when it cannot.
int PrepareReplay(const std::string& path, GameHandlers* handlers);
