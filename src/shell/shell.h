// The game shell: keyboard, frame tick and lifecycle.
#pragma once
#include <cstdint>
#include <string>

#include "platform/keys.h"
#include "platform/platform.h"


void KeyDown(int16_t keyCode, int16_t shift);
void KeyUp(int16_t keyCode, int16_t shift);
void Timer();

void StartGame();
void ResetGame();
void PlaceCamera();
void DrawTitle();

// Opens the game in a fresh state: surfaces, assets and zeroed record.
// Returns false with a reason when the platform cannot start.
bool OpenGame(std::string* error);

// --record, before anything opens: whether the file could be written,
// found out without creating it or touching one that is there.
bool CanWriteRecording(const std::string& path, std::string* error);
// --record: wraps the handlers so the session is written to path, line by
// line, as a tazu-script that replays it. Returns false with a one-line
// reason when the file cannot be written; nothing is wrapped then.
bool StartRecording(const std::string& path, const std::string& version, GameHandlers* handlers,
                    std::string* error);
// Closes the file and gives the game back its own clock and seeds.
void StopRecording();
