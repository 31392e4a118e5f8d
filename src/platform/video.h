// Drawing surfaces and everything drawn on them: text, regions and brushes,
// stretch copies and deferred painting. The implementation (SDL2, FreeType,
// fontconfig) stays inside src/platform.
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
// status bar and the hidden chip sheet; and the help card (320x400), which
// the window shows instead of the view and the bar while the card is up.
extern Surface frmMain, picMain, picBar, picChip, picHelp;

// Sizes, colours and fonts of the five surfaces, all cleared. Fails (false,
// with a one-line reason in *error) when no usable Japanese face is found.
bool InitPlatform(std::string* error);

// The face all text is drawn and measured in: the Japanese one, or a Latin
// face for the translations (DejaVu Sans). Fails (false, with a one-line reason) when
// the Latin face is not installed; the face is then unchanged.
enum class TextFace { Japanese, Latin };
bool UseTextFace(TextFace face, std::string* error);
// Whether the face in use has a glyph for every character of the text.
bool FaceHasGlyphs(const std::string& utf8);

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
