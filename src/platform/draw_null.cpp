// Drawing switched off: the surfaces keep their pixels and every drawing
// call only checks that it is one the game can make. The rules fuzzer plays
// thousands of games a second this way; everything else draws.
#include <cstdio>
#include <cstdlib>

#include "platform/internal.h"
#include "platform/video.h"

namespace {

bool drawing = true;

bool KnownSurface(const Surface* s) {
  return s == &frmMain || s == &picMain || s == &picBar || s == &picChip || s == &picHelp;
}

void Refuse(const char* call, const char* why) {
  std::fprintf(stderr, "tazu: %s: %s\n", call, why);
  std::abort();
}

}  // namespace

void SetDrawing(bool on) { drawing = on; }
bool Drawing() { return drawing; }

// The real fill tolerates all of these; the game never asks for them.
void CheckFill(DC dc, const Region& rgn, const Brush& brush) {
  if (!KnownSurface(dc)) Refuse("FillRgn", "not one of the window's surfaces");
  if (rgn.kind != Region::Polygon && rgn.kind != Region::Ellipse)
    Refuse("FillRgn", "a region never created or already deleted");
  if (!brush.valid) Refuse("FillRgn", "a brush never created or already deleted");
  if (brush.color > 0xFFFFFF) Refuse("FillRgn", "a colour of more than 24 bits");
}

// The target may lie anywhere (it is clipped), but the game only ever copies
// whole rectangles from inside its images.
void CheckBlt(DC dst, DC src, int sx, int sy, int sw, int sh, RasterOp op) {
  if (!KnownSurface(dst) || !KnownSurface(src))
    Refuse("StretchBlt", "not one of the window's surfaces");
  if (op != SRCCOPY && op != SRCAND && op != SRCPAINT)
    Refuse("StretchBlt", "an unknown raster operation");
  if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx > src->Width - sw || sy > src->Height - sh)
    Refuse("StretchBlt", "a source rectangle outside its surface");
}
