// Surfaces, regions, brushes and stretch copies.
#include <algorithm>
#include <cmath>

#include "platform/internal.h"

Surface frmMain, picMain, picBar, picChip;

namespace {

__extension__ typedef __int128 Int128;

void SetUp(Surface& s, int width, int height, Color back, int points) {
  s.Width = width;
  s.Height = height;
  s.BackColor = back;
  s.ForeColor = 0xFFFFFF;
  s.FontSize = points;
  s.Pixels.assign(static_cast<size_t>(width) * height, back);
  Clear(s);
}

// One edge of a polygon, walked down the rows it crosses. For row y the
// boundary pixel is ceil(x - 0.5), where x is the edge's crossing with the
// row's centre line y + 0.5: a pixel is inside when its centre lies on or
// right of a left boundary and strictly left of a right one. The edge is
// always taken top to bottom, so two polygons sharing it agree exactly.
struct EdgeWalk {
  int64_t firstRow = 0, endRow = 0;  // rows [firstRow, endRow)
  int64_t boundary = 0;              // ceil(x - 0.5) at the current row
  int64_t remainder = 0;             // in (-denominator, 0]
  int64_t denominator = 0;           // 2 * dy
  int64_t stepWhole = 0, stepPart = 0;

  // Sets up the walk from the first row at or below top.
  bool Start(PointI a, PointI b, int64_t top, int64_t bottom) {
    if (a.y == b.y) return false;
    if (a.y > b.y) std::swap(a, b);
    firstRow = std::max<int64_t>(a.y, top);
    endRow = std::min<int64_t>(b.y, bottom);
    if (firstRow >= endRow) return false;
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    denominator = 2 * dy;
    // boundary = a.x + ceil(n / D) with n = (2 (row - a.y) + 1) dx - dy.
    const Int128 n = Int128{2 * (firstRow - a.y) + 1} * dx - dy;
    Int128 q = n / denominator;
    Int128 r = n - q * denominator;
    if (r > 0) {
      q += 1;
      r -= denominator;
    }
    boundary = a.x + static_cast<int64_t>(q);
    remainder = static_cast<int64_t>(r);
    // Per row n grows by 2 dx: split it into whole steps and a part in [0, D).
    stepWhole = (2 * dx) / denominator;
    stepPart = (2 * dx) - stepWhole * denominator;
    if (stepPart < 0) {
      stepWhole -= 1;
      stepPart += denominator;
    }
    return true;
  }

  void Step() {
    boundary += stepWhole;
    remainder += stepPart;
    if (remainder > 0) {
      boundary += 1;
      remainder -= denominator;
    }
  }
};

void FillSpan(Color* row, int width, int64_t from, int64_t to, Color c) {
  from = std::clamp<int64_t>(from, 0, width);
  to = std::clamp<int64_t>(to, 0, width);
  if (from < to) std::fill(row + from, row + to, c);
}

void FillPolygon(Surface& s, const PointI* pts, Color c) {
  int64_t top = pts[0].y, bottom = pts[0].y;
  for (int i = 1; i < 4; ++i) {
    top = std::min<int64_t>(top, pts[i].y);
    bottom = std::max<int64_t>(bottom, pts[i].y);
  }
  top = std::max<int64_t>(top, 0);
  bottom = std::min<int64_t>(bottom, s.Height);
  if (top >= bottom) return;
  EdgeWalk edges[4];
  int count = 0;
  for (int i = 0; i < 4; ++i)
    if (edges[count].Start(pts[i], pts[(i + 1) % 4], top, bottom)) ++count;
  for (int64_t y = top; y < bottom; ++y) {
    int64_t xs[4];
    int n = 0;
    for (int e = 0; e < count; ++e) {
      EdgeWalk& w = edges[e];
      if (y < w.firstRow || y >= w.endRow) continue;
      int64_t x = w.boundary;
      int k = n++;
      for (; k > 0 && xs[k - 1] > x; --k) xs[k] = xs[k - 1];
      xs[k] = x;
      w.Step();
    }
    Color* row = s.Pixels.data() + static_cast<size_t>(y) * s.Width;
    // Even-odd: inside between the first and second crossing, the third and fourth.
    for (int k = 0; k + 1 < n; k += 2) FillSpan(row, s.Width, xs[k], xs[k + 1], c);
  }
}

// Pixels whose centres lie strictly inside the ellipse inscribed in the
// rectangle. Offsets are doubled so that centres are whole numbers, and each
// row's span is mirrored from its left end so that the shape is exactly
// symmetric.
void FillEllipse(Surface& s, RectI r, Color c) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  const int64_t sumX = int64_t{r.left} + r.right, sumY = int64_t{r.top} + r.bottom;
  const double a = static_cast<double>(int64_t{r.right} - r.left);
  const double b = static_cast<double>(int64_t{r.bottom} - r.top);
  if (a <= 0 || b <= 0) return;
  const int64_t top = std::max<int64_t>(r.top, 0), bottom = std::min<int64_t>(r.bottom, s.Height);
  for (int64_t y = top; y < bottom; ++y) {
    const double v = static_cast<double>(2 * y + 1 - sumY) / b;
    const double t = 1.0 - v * v;
    if (t <= 0) continue;
    const double half = a * std::sqrt(t);  // |2x + 1 - sumX| < half
    // Smallest x with 2x + 1 - sumX > -half.
    int64_t from = static_cast<int64_t>(std::floor((static_cast<double>(sumX - 1) - half) / 2)) + 1;
    while (static_cast<double>(2 * (from - 1) + 1 - sumX) > -half) --from;
    while (static_cast<double>(2 * from + 1 - sumX) <= -half) ++from;
    const int64_t to = sumX - from;  // the mirror of from, exclusive
    Color* row = s.Pixels.data() + static_cast<size_t>(y) * s.Width;
    FillSpan(row, s.Width, from, to, c);
  }
}

}  // namespace

bool InitPlatform(std::string* error) {
  SetUp(frmMain, 320, 400, 0x000000, 12);
  SetUp(picMain, 320, 320, 0x000000, 12);
  SetUp(picBar, 320, 80, 0x808080, 24);
  SetUp(picChip, 96, 48, 0x000000, 12);
  return InitText(error);
}

void Clear(Surface& s) {
  if (Drawing()) std::fill(s.Pixels.begin(), s.Pixels.end(), s.BackColor);
  s.CurrentX = 0;
  s.CurrentY = 0;
  s.Dirty = true;
}

void SetTextColor(Surface& s, Color c) { s.ForeColor = c & 0xFFFFFF; }
void SetFontSize(Surface& s, int points) { s.FontSize = std::clamp(points, 1, 200); }
void SetTextPos(Surface& s, float x, float y) {
  s.CurrentX = x;
  s.CurrentY = y;
}

void Refresh(Surface& s) { s.Dirty = true; }
int ScaleWidth(const Surface& s) { return s.Width; }
DC GetDC(Surface& s) { return &s; }

Region CreatePolygonRgn(const PointI* pts, int count, int fillMode) {
  Region rgn;
  if (pts == nullptr || count != 4 || fillMode != ALTERNATE) return rgn;
  rgn.kind = Region::Polygon;
  for (int i = 0; i < 4; ++i) rgn.pts[i] = pts[i];
  return rgn;
}

Region CreateEllipticRgnIndirect(const RectI& r) {
  Region rgn;
  rgn.kind = Region::Ellipse;
  rgn.rect = r;
  return rgn;
}

Brush CreateSolidBrush(Color c) { return Brush{c & 0xFFFFFF, true}; }

void FillRgn(DC dc, const Region& rgn, const Brush& brush) {
  if (!Drawing()) return CheckFill(dc, rgn, brush);
  if (dc == nullptr || !brush.valid || dc->Pixels.empty()) return;
  if (rgn.kind == Region::Polygon) FillPolygon(*dc, rgn.pts, brush.color);
  else if (rgn.kind == Region::Ellipse) FillEllipse(*dc, rgn.rect, brush.color);
  else return;
  dc->Dirty = true;
}

void DeleteObject(Region& rgn) { rgn = Region{}; }
void DeleteObject(Brush& brush) { brush = Brush{}; }

namespace {

// Source column for each target column of the clipped span; reused between
// calls so the hot path does not allocate.
std::vector<int32_t> columnMap;

template <RasterOp op, bool allInside>
void CombineRow(Color* d, const Color* s, const int32_t* map, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    const int32_t sx = map[i];
    if (!allInside && sx < 0) continue;
    if constexpr (op == SRCCOPY) d[i] = s[sx];
    if constexpr (op == SRCAND) d[i] &= s[sx];
    if constexpr (op == SRCPAINT) d[i] |= s[sx];
  }
}

}  // namespace

void StretchBlt(DC dst, int x, int y, int w, int h, DC src, int sx, int sy, int sw, int sh,
                RasterOp op) {
  if (!Drawing()) return CheckBlt(dst, src, sx, sy, sw, sh, op);
  if (dst == nullptr || src == nullptr || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  if (dst->Pixels.empty() || src->Pixels.empty()) return;
  const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t{x} + w, dst->Width);
  const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t{y} + h, dst->Height);
  if (x0 >= x1 || y0 >= y1) return;
  // Copying a surface onto itself reads from a snapshot.
  std::vector<Color> snapshot;
  const Color* source = src->Pixels.data();
  if (src == dst) {
    snapshot = src->Pixels;
    source = snapshot.data();
  }
  const int64_t span = x1 - x0;
  if (columnMap.size() < static_cast<size_t>(span)) columnMap.resize(static_cast<size_t>(span));
  bool anyColumn = false, allColumns = true;
  for (int64_t dx = x0; dx < x1; ++dx) {
    const int64_t c = sx + ((dx - x) * sw) / w;
    const bool inside = c >= 0 && c < src->Width;
    columnMap[static_cast<size_t>(dx - x0)] = inside ? static_cast<int32_t>(c) : -1;
    anyColumn = anyColumn || inside;
    allColumns = allColumns && inside;
  }
  if (!anyColumn) return;
  int64_t lastRow = -1;
  Color* lastTarget = nullptr;
  for (int64_t dy = y0; dy < y1; ++dy) {
    const int64_t r = sy + ((dy - y) * sh) / h;
    if (r < 0 || r >= src->Height) continue;
    Color* target = dst->Pixels.data() + static_cast<size_t>(dy) * dst->Width + x0;
    if (op == SRCCOPY && allColumns && r == lastRow) {
      // Same source row as the row above: the result is the same.
      std::copy(lastTarget, lastTarget + span, target);
      continue;
    }
    const Color* from = source + static_cast<size_t>(r) * src->Width;
    const int32_t* map = columnMap.data();
    if (allColumns) {
      if (op == SRCCOPY) CombineRow<SRCCOPY, true>(target, from, map, span);
      else if (op == SRCAND) CombineRow<SRCAND, true>(target, from, map, span);
      else CombineRow<SRCPAINT, true>(target, from, map, span);
    } else {
      if (op == SRCCOPY) CombineRow<SRCCOPY, false>(target, from, map, span);
      else if (op == SRCAND) CombineRow<SRCAND, false>(target, from, map, span);
      else CombineRow<SRCPAINT, false>(target, from, map, span);
    }
    lastRow = r;
    lastTarget = target;
  }
  dst->Dirty = true;
}

std::vector<Color> WindowImage() {
  std::vector<Color> image(static_cast<size_t>(320) * 400, 0);
  auto place = [&image](const Surface& s, int top) {
    for (int yy = 0; yy < s.Height && top + yy < 400; ++yy)
      for (int xx = 0; xx < s.Width && xx < 320; ++xx)
        image[static_cast<size_t>(top + yy) * 320 + xx] = s.Get(xx, yy);
  };
  place(picMain, 0);
  place(picBar, 320);
  return image;
}
