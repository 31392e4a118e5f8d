// Our stand-in for the window system and 2-D drawing layer. Game code talks
// only to this header; the implementation (SDL2, FreeType, fontconfig,
// libpng) stays inside src/platform.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
// status bar and the hidden chip sheet.
extern Surface frmMain, picMain, picBar, picChip;

// Sizes, colours and fonts of the four surfaces, all cleared. Fails (false,
// with a one-line reason in *error) when no usable Japanese face is found.
bool InitPlatform(std::string* error);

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
int ScaleWidth(const Surface& s);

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

// Second of the minute of the local wall clock, 0..59, unless replaced.
int16_t ClockSecond();
void SetClockSource(int16_t (*source)());  // nullptr restores the wall clock

// The 320x400 window image: picMain above picBar.
std::vector<Color> WindowImage();
bool WritePng(const std::string& path, const std::vector<Color>& pixels, int width, int height);
bool WriteWindowPng(const std::string& path);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped) into 0x00BBGGRR pixels.
bool ReadPng(const std::string& path, std::vector<Color>* pixels, int* width, int* height);
// The same with alpha: pixels are 0xAABBGGRR.
bool WritePngRgba(const std::string& path, const std::vector<uint32_t>& pixels, int width,
                  int height);

// The game's entry points, which both backends call on one thread.
struct GameHandlers {
  void (*KeyDown)(int16_t keyCode, int16_t shift) = nullptr;
  void (*KeyUp)(int16_t keyCode, int16_t shift) = nullptr;
  void (*Tick)() = nullptr;
};

// Whole-number zoom for a usable display height: max(1, floor(h / 1000)).
int ZoomForDisplayHeight(int usableHeight);

// Opens the real window (icon from iconRgba: 32x32, 0xAABBGGRR) and runs
// until the close button. Returns the process exit status; prints a clear
// message and returns non-zero when no display is available.
int RunWindow(const GameHandlers& handlers, const std::vector<uint32_t>& iconRgba);
