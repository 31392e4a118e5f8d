// Shared between the platform layer's own files; game code never sees it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/video.h"

// The glyph face and cache (text.cpp).
bool InitText(std::string* error);

// A font file FreeType can open: its path and the face's index in it.
struct FontFile {
  std::string path;
  int index = 0;
};
// The files to try for the Japanese face, or the Latin one, best first:
// the platform's backend finds them (backend/fonts_*.cpp).
std::vector<FontFile> FindFontFiles(bool latin);
// What the player does when the Japanese face, the Latin one or both are
// not found ("install the Debian package ...").
std::string MissingFontRemedy(bool japanese, bool latin);

// The display the window opens on, from the platform's backend
// (backend/display_*.cpp). Before SDL starts: may choose SDL's driver;
// false, having said why, when there is no display to open.
bool ChooseDisplay();
// The window could not be opened: says why, and what to do.
void SayCannotOpenDisplay();

// The drawing switch and the argument checks made while it is off
// (draw_null.cpp).
bool Drawing();
void CheckFill(DC dc, const Region& rgn, const Brush& brush);
void CheckBlt(DC dst, DC src, int sx, int sy, int sw, int sh, RasterOp op);

// Keys from SDL (sdl_keys.cpp): a key code (SDL_Keycode) as the game's
// virtual-key code, the modifier state as its shift bits, a key event as
// an input.
struct SDL_KeyboardEvent;
int16_t VirtualKey(int32_t sdlKey);
int16_t ShiftState(uint16_t sdlMod);
InputEvent KeyInput(const SDL_KeyboardEvent& k);

// What the window shows (screen.cpp). Present puts what changed on the
// window; after a resize or an expose the whole of it goes, the margins
// black. ScreenResized marks it all to go again; ForgetScreen lets the
// window's surface go as the window closes.
struct SDL_Window;
void Present(SDL_Window* window, bool exposed);
bool AnyDirty();
void ScreenResized();
bool ScreenStale();
void ForgetScreen();

// Game pads (pad.cpp), started with the window when the game takes pad
// input. HandlePadEvent says whether the event was a pad's and hands the
// presses and releases it means to press. UpdatePads reads the pads before
// each tick's events.
union SDL_Event;
void StartPads();
void StopPads();
void UpdatePads();
// Starts SDL's pads at once, without waiting for the backend to see one:
// for the virtual pads the tests plug in.
void StartPadsNow();
// Whether a pad may be there (backend/pads_*.cpp): false only when the
// backend is sure none is, so SDL's controller subsystem need not run.
// The first call looks at the devices and starts watching for new ones;
// later calls read what the watch saw. StopPadWatch ends the watch.
bool PadMayBeThere();
void StopPadWatch();
bool HandlePadEvent(const SDL_Event& e, void (*press)(const InputEvent&));
