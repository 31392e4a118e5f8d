// Placeholder definitions; replaced by the shell.
#include "shell/shell.h"
void KeyDown(int16_t, int16_t) {}
void KeyUp(int16_t, int16_t) {}
void Timer() {}
void StartGame() {}
void ResetGame() {}
void PlaceCamera() {}
void DrawTitle() {}
bool OpenGame(std::string*) { return true; }
