// The real window and what it shows: its caption and message box, the
// game's handlers, the scale it opens at and the picture's fit, presenting
// rows, the window's own keys, the help card and RunWindow.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/pixels.h"
#include "platform/video.h"

// Window caption (UTF-8).
void SetCaption(const std::string& utf8);
const std::string& Caption();
// Words the title bar shows after the caption (a replay's state), never in
// the picture; Caption() stays the game's own.
void SetCaptionNote(const std::string& utf8);

// Modal message box with an OK button.
void ShowMessageBox(const std::string& utf8);
int MessageBoxCount();

// Whether the help card is up: the window then shows picHelp, runs no
// tick and gives every key to the card (see WindowKey).
void ShowCard(bool shown);
bool CardShown();

// The 320x400 window image: picMain above picBar, or the help card.
std::vector<Color> WindowImage();
bool WriteWindowPng(const std::string& path);

// The game's entry points, which both backends call on one thread. With
// Press set the window hands it every key (but its own) and every pad
// control, the help card's time too, and leaves KeyDown and KeyUp to it;
// without, keys go straight to KeyDown and KeyUp and no pad is looked for.
struct GameHandlers {
  void (*KeyDown)(int16_t keyCode, int16_t shift) = nullptr;
  void (*KeyUp)(int16_t keyCode, int16_t shift) = nullptr;
  void (*Tick)() = nullptr;
  void (*Press)(const InputEvent& e) = nullptr;
  // Once the window is open, before any other call: may swap the handlers
  // for its own; false closes the window again (it says why itself).
  bool (*Opened)(GameHandlers* handlers) = nullptr;
  // The help card's keys: F1, and every key pressed while the card is up.
  // It shows or hides the card with ShowCard.
  void (*CardKey)(int16_t keyCode, int16_t shift) = nullptr;
  // The window lost the keyboard's focus or was minimised; a card it opens
  // takes the keys held, as F1's does.
  void (*Unfocused)() = nullptr;
  // Each tick the help card stands the game still, in place of Tick.
  void (*Waiting)() = nullptr;
  // As the window's run ends, after its last event and tick, with the
  // place it was left at noted: what ends the session (a recording
  // stopped, the window's state kept). Given the exit status so far (0, or
  // 1 when the window could not open or Opened refused), returns the one
  // the run ends with.
  int (*Closing)(int status) = nullptr;
};

// The window manager's frame around a window's client area, in pixels.
struct FrameSize {
  int left = 0, right = 0, top = 0, bottom = 0;
};
// The whole-number scale a window opens at on a usable area of that size:
// the largest whose window, its frame included, fits; never below 1. A
// scale asked for (above 0) is taken as far as it fits.
int OpeningScale(int asked, int usableWidth, int usableHeight, const FrameSize& frame);
// The largest scale the command line or a setting may ask for.
constexpr int kMaxScale = 16;

// The picture's fit in the window (platform/pixels.h).
PictureFit FitPicture(int width, int height);

// The rows that differ from *shown, the copy last shown, which then
// catches up with them; every row when *shown is not yet the surface's size.
RowSpan ChangedRows(const Surface& s, std::vector<Color>* shown);

// Copies rows of a surface that lies surfaceTop rows down the picture into
// the target, scaled nearest-neighbour as fit says; clipped to the target.
void ShowRows(const Surface& s, RowSpan rows, int surfaceTop, const PictureFit& fit,
              const PixelTarget& target);

// F11, Alt+Enter, Ctrl+Q and F1 belong to the window, and so does every
// key while the help card is up. Fed every key event (virtual-key code,
// shift state, press or release, auto-repeat), says whether it is one of
// theirs, which the game never sees, and what it does: toggle fullscreen,
// quit, or go to the card's handler.
struct WindowKeys {
  bool altEnterHeld = false;  // Enter went down with Alt and is not yet up
  // Keys pressed on the card: their releases are the card's too, even
  // after it has gone (the Escape that hid it).
  std::array<bool, 256> cardHeld{};
};
struct WindowKeyResult {
  bool swallowed = false, toggle = false, quit = false, card = false;
};
WindowKeyResult WindowKey(WindowKeys* keys, int16_t keyCode, int16_t shift, bool down, bool repeat);
// One key event routed as the window routes it, for the window and the
// scenario runner alike: the window's own keys first, the card's keys to
// handlers.CardKey (a key held as the card opens is let go through
// handlers.KeyUp, as another window taking the keyboard would), and what
// is left for the game. Says whether to quit, whether fullscreen toggles,
// whether the game gets the key and whether a handler ran.
struct KeyRoute {
  bool quit = false, toggle = false, game = false, ran = false;
};
KeyRoute RouteKey(WindowKeys* keys, const GameHandlers& handlers, int16_t keyCode, int16_t shift,
                  bool down, bool repeat);

// How the window opens and how it was left: a size in pixels (0: the
// default) and fullscreen. OpenWindow opens it so and, when the window
// closes, CloseWindow writes back the last size and fullscreen.
struct WindowPlace {
  int width = 0, height = 0;
  bool fullscreen = false;
};

// The window's life in three calls, for a loop of any kind (a browser's
// frames): OpenWindow, then StepWindow until it says the window is
// closing, then CloseWindow. None of them waits.
//
// Opens the real window (icon from iconRgba: 32x32, 0xAABBGGRR) at the
// scale asked for (one line on stderr when that does not fit), else at the
// size place remembers, else at the largest scale that fits the screen, and
// calls Opened. False when it cannot open (it says why) or Opened refuses.
bool OpenWindow(const GameHandlers& opening, const std::vector<uint32_t>& iconRgba, int scale,
                WindowPlace* place = nullptr);
// Milliseconds until the next tick is due; 0 when it is.
int UntilTick();
// Once the tick is due: the events that came, in order, then the tick
// (none while the help card is up; a tick more than a period late is
// dropped, never made up), then what changed presented. Before that it does
// nothing. False once the window is closing.
bool StepWindow();
// Closes the window, notes the place it was left at, calls Closing and
// returns the process exit status.
int CloseWindow();
// The desktop's loop over the three: sleeps until each tick and returns
// the exit status.
int RunWindow(const GameHandlers& opening, const std::vector<uint32_t>& iconRgba, int scale,
              WindowPlace* place = nullptr);
// Ends the run after the event or tick under way, as the close button does.
void RequestClose();
