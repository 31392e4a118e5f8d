// The game shell: keyboard, frame tick and lifecycle.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform.h"

// Key codes.
constexpr int16_t vbKeyEscape = 27;
constexpr int16_t vbKeySpace = 32;
constexpr int16_t vbKeyLeft = 37;
constexpr int16_t vbKeyUp = 38;
constexpr int16_t vbKeyRight = 39;
constexpr int16_t vbKeyDown = 40;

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

// --record: wraps the handlers so the session is written to path, line by
// line, as a tazu-script that replays it. Returns false with a one-line
// reason when the file cannot be written; nothing is wrapped then.
bool StartRecording(const std::string& path, const std::string& version, GameHandlers* handlers,
                    std::string* error);
// Every game kept: each game's own recording, from its title screen to its
// end, among the kept recordings, and its result among the bests at the
// goal. Does nothing when saving is off.
void KeepGames(const std::string& version, GameHandlers* handlers);
// --seed: every maze of the run is made from this seed.
void ChooseSeed(uint32_t seed);
// Closes the files and gives the game back its own clock and seeds.
void StopRecording();
