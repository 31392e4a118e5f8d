// Scan conversion: the runs of pixels a polygon or ellipse covers, row by
// row, and the fill of a run. Painting at once and deferred painting both
// walk these, so the two agree to the pixel.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <utility>

#include "platform/video.h"

__extension__ typedef __int128 Int128;

// Sets [a, b) to v. glibc's wmemset stores whole vector registers at a
// time, far fewer instructions than the loop std::fill becomes; short runs
// are not worth the call. Where wchar_t is 16 bits (Windows) it cannot
// hold a pixel, and the loop does.
inline void FillRun(Color* a, Color* b, Color v) {
  if constexpr (sizeof(wchar_t) == sizeof(Color)) {
    if (b - a >= 16) {
      std::wmemset(reinterpret_cast<wchar_t*>(a), static_cast<wchar_t>(v),
                   static_cast<size_t>(b - a));
      return;
    }
  }
  for (; a != b; ++a) *a = v;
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

// Calls emit(row, from, to) for each run of pixels [from, to) of a row that
// the polygon covers, clipped to the surface and never empty.
template <class Emit>
void PolygonSpans(const Surface& s, const PointI* pts, Emit&& emit) {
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
  for (int64_t y = top; y < bottom;) {
    // The rows down to the next edge's start or end are crossed by the same edges.
    EdgeWalk* crossing[4];
    int n = 0;
    int64_t bandEnd = bottom;
    for (int e = 0; e < count; ++e) {
      EdgeWalk& w = edges[e];
      if (y < w.firstRow) {
        bandEnd = std::min(bandEnd, w.firstRow);
      } else if (y < w.endRow) {
        crossing[n++] = &w;
        bandEnd = std::min(bandEnd, w.endRow);
      }
    }
    // Most rows cross two edges: the span between them.
    for (; n == 2 && y < bandEnd; ++y) {
      const int64_t a = crossing[0]->boundary, b = crossing[1]->boundary;
      crossing[0]->Step();
      crossing[1]->Step();
      const int64_t from = std::clamp<int64_t>(std::min(a, b), 0, s.Width);
      const int64_t to = std::clamp<int64_t>(std::max(a, b), 0, s.Width);
      if (from < to) emit(y, from, to);
    }
    for (; y < bandEnd; ++y) {
      int64_t xs[4];
      for (int i = 0; i < n; ++i) {
        const int64_t x = crossing[i]->boundary;
        int k = i;
        for (; k > 0 && xs[k - 1] > x; --k) xs[k] = xs[k - 1];
        xs[k] = x;
        crossing[i]->Step();
      }
      // Even-odd: inside between the first and second crossing, the third and fourth.
      for (int k = 0; k + 1 < n; k += 2) {
        const int64_t from = std::clamp<int64_t>(xs[k], 0, s.Width);
        const int64_t to = std::clamp<int64_t>(xs[k + 1], 0, s.Width);
        if (from < to) emit(y, from, to);
      }
    }
  }
}

// Pixels whose centres lie strictly inside the ellipse inscribed in the
// rectangle. Offsets are doubled so that centres are whole numbers, and each
// row's span is mirrored from its left end so that the shape is exactly
// symmetric.
template <class Emit>
void EllipseSpans(const Surface& s, RectI r, Emit&& emit) {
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
    const int64_t left = std::clamp<int64_t>(from, 0, s.Width);
    const int64_t right = std::clamp<int64_t>(to, 0, s.Width);
    if (left < right) emit(y, left, right);
  }
}

// Calls emit(row, from, to) for the pixels of a polygon or elliptic region.
template <class Emit>
void RegionSpans(const Surface& s, const Region& rgn, Emit&& emit) {
  if (rgn.kind == Region::Polygon) PolygonSpans(s, rgn.pts, emit);
  else if (rgn.kind == Region::Ellipse) EllipseSpans(s, rgn.rect, emit);
}

// Fills the region's pixels with c at once.
void FillRegionNow(Surface& s, const Region& rgn, Color c);
