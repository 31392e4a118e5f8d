// Our stand-in for the window system and 2-D drawing layer. Game code talks
// only to this header; the implementation (SDL2, FreeType, fontconfig,
// libpng) stays inside src/platform.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/keys.h"

using Color = uint32_t;  // 0x00BBGGRR

// A drawing surface with a persistent image. Pixels are row-major, one
// 0x00BBGGRR value each.
struct Surface {
  int Width = 0, Height = 0;
  Color BackColor = 0x000000;
  Color ForeColor = 0xFFFFFF;
  int FontSize = 12;  // points: 12, 24 or 48
  float CurrentX = 0, CurrentY = 0;
  std::vector<Color> Pixels;
  bool Dirty = false;  // changed since last shown

  Color Get(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// frmMain's own surface (320x400, the backdrop at (0, 0)), the view, the
// status bar and the hidden chip sheet; and the help card (320x400), which
// the window shows instead of the view and the bar while the card is up.
extern Surface frmMain, picMain, picBar, picChip, picHelp;

// Sizes, colours and fonts of the five surfaces, all cleared. Fails (false,
// with a one-line reason in *error) when no usable Japanese face is found.
bool InitPlatform(std::string* error);

// The face all text is drawn and measured in: the Japanese one, or a Latin
// serif for the translations. Fails (false, with a one-line reason) when
// the Latin face is not installed; the face is then unchanged.
enum class TextFace { Japanese, Latin };
bool UseTextFace(TextFace face, std::string* error);
// Whether the face in use has a glyph for every character of the text.
bool FaceHasGlyphs(const std::string& utf8);

// Whether the help card is up: the window then shows picHelp, runs no
// tick and gives every key to the card (see WindowKey).
void ShowCard(bool shown);
bool CardShown();

// Pixels on (the default) or off. Off, the surfaces keep their pixels and
// every drawing call only checks its arguments, aborting on one the game
// never makes; text still measures and moves the pen.
void SetDrawing(bool on);

// Surface operations.
void Clear(Surface& s);
void SetTextColor(Surface& s, Color c);
void SetFontSize(Surface& s, int points);
void SetTextPos(Surface& s, float x, float y);
float TextWidth(Surface& s, const std::string& utf8);
// Draws the text with its top-left at the current position, no background
// box. Without a line end the position moves to the end of the text; with
// one it moves to the start of the next line.
void Print(Surface& s, const std::string& utf8, bool lineEnd);
void Refresh(Surface& s);

// Drawing contexts, regions and brushes.
using DC = Surface*;
DC GetDC(Surface& s);

struct PointI {
  int32_t x = 0, y = 0;
};
struct RectI {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
constexpr int ALTERNATE = 1;

struct Region {
  enum Kind { None, Polygon, Ellipse } kind = None;
  PointI pts[4];
  RectI rect;
};
struct Brush {
  Color color = 0;
  bool valid = false;
};

Region CreatePolygonRgn(const PointI* pts, int count, int fillMode);
Region CreateEllipticRgnIndirect(const RectI& r);
Brush CreateSolidBrush(Color c);
void FillRgn(DC dc, const Region& rgn, const Brush& brush);
void DeleteObject(Region& rgn);
void DeleteObject(Brush& brush);

enum RasterOp { SRCCOPY, SRCAND, SRCPAINT };
// Nearest-neighbour scaled copy of the source rectangle into the target
// rectangle, clipped to the target.
void StretchBlt(DC dst, int x, int y, int w, int h, DC src, int sx, int sy, int sw, int sh,
                RasterOp op);

// Deferred painting: from BeginDeferredPaint(s) to EndDeferredPaint(s),
// Clear, fills and stretch copies onto s are queued, and EndDeferredPaint
// paints them in order, leaving out each one's pixels that a later fill or
// copy overpaints. The picture is the same as painting each at once. Their
// sources must not change meanwhile, and text is not drawn on s.
void BeginDeferredPaint(Surface& s);
void EndDeferredPaint(Surface& s);
// While not allowed (tests compare the two), BeginDeferredPaint does nothing
// and everything is painted at once.
void AllowDeferredPaint(bool allowed);

// Window caption (UTF-8).
void SetCaption(const std::string& utf8);
const std::string& Caption();

// Modal message box with an OK button.
void ShowMessageBox(const std::string& utf8);
int MessageBoxCount();

// Random source: single-precision fractions, always 0 <= r < 1.
float Rnd();
// Reseeds from the clock, or from the fixed seed when one is set.
void Randomize();
void SetFixedSeed(bool enabled, uint32_t seed);
// Fixes the seed of the next Randomize and leaves the stream running now
// alone, so naming the next maze's seed changes no draw before it.
void SetNextSeed(uint32_t seed);
// The seed Randomize takes from the clock when no fixed seed is set.
uint32_t ClockSeed();
// How many times Randomize has reseeded, so a recording knows a seed was used.
uint32_t SeedsUsed();

// Second of the minute of the local wall clock, 0..59, unless replaced.
int16_t ClockSecond();
void SetClockSource(int16_t (*source)());  // nullptr restores the wall clock
// The wall clock itself, whatever the source.
int16_t WallClockSecond();
// Stand-ins for the wall clock's second and the seeds taken from the clock,
// for a tool that plays one session in the real window twice alike;
// nullptr restores the real ones.
void SetWallClock(int16_t (*second)(), uint32_t (*seed)());

// The 320x400 window image: picMain above picBar, or the help card.
std::vector<Color> WindowImage();
bool WritePng(const std::string& path, const std::vector<Color>& pixels, int width, int height);
bool WriteWindowPng(const std::string& path);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped) into 0x00BBGGRR pixels.
bool ReadPng(const std::string& path, std::vector<Color>* pixels, int* width, int* height);
// The same with alpha: pixels are 0xAABBGGRR.
bool WritePngRgba(const std::string& path, const std::vector<uint32_t>& pixels, int width,
                  int height);

// The game's entry points, which both backends call on one thread. With
// Press set the window hands it every key (but its own) and every pad
// control, and leaves KeyDown and KeyUp to it; without, keys go straight to
// KeyDown and KeyUp and no pad is looked for.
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

// The window shows the 320x400 picture at the largest whole-number scale
// that fits, centred, with black around it.
constexpr int kPictureWidth = 320, kPictureHeight = 400;
struct PictureFit {
  int scale = 1, left = 0, top = 0;  // the picture's top-left corner
};
PictureFit FitPicture(int width, int height);

// Rows [first, end) of a surface.
struct RowSpan {
  int first = 0, end = 0;
};
// The rows that differ from *shown, the copy last shown, which then
// catches up with them; every row when *shown is not yet the surface's size.
RowSpan ChangedRows(const Surface& s, std::vector<Color>* shown);

// A window's 32-bit pixels: pitch in pixels, each channel 8 bits wide at
// its shift, opaque the bits that make a pixel opaque (an alpha mask or 0).
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int pitch = 0, width = 0, height = 0;
  int redShift = 16, greenShift = 8, blueShift = 0;
  uint32_t opaque = 0;
};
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
WindowKeyResult WindowKey(WindowKeys* keys, int16_t keyCode, int16_t shift, bool down,
                          bool repeat);

// How the window opens and how it was left: a size in pixels (0: the
// default) and fullscreen. RunWindow opens it so and, when the window
// closes, writes back the last size and fullscreen.
struct WindowPlace {
  int width = 0, height = 0;
  bool fullscreen = false;
};

// Opens the real window (icon from iconRgba: 32x32, 0xAABBGGRR) and runs
// until the close button. It opens at the scale asked for (one line on
// stderr when that does not fit), else at the size place remembers, else
// at the largest scale that fits the screen. Returns the process exit
// status; prints a clear message and returns non-zero when no display is
// available.
int RunWindow(const GameHandlers& handlers, const std::vector<uint32_t>& iconRgba, int scale,
              WindowPlace* place = nullptr);
// Ends RunWindow after the event or tick under way, as the close button does.
void RequestClose();
