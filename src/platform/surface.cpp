// Surfaces, regions, brushes and stretch copies.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cwchar>

#include "platform/internal.h"

Surface frmMain, picMain, picBar, picChip, picHelp;

namespace {

__extension__ typedef __int128 Int128;

// Sets [a, b) to v. glibc's wmemset stores whole vector registers at a
// time, far fewer instructions than the loop std::fill becomes; short runs
// are not worth the call.
void FillRun(Color* a, Color* b, Color v) {
  static_assert(sizeof(wchar_t) == sizeof(Color));
  if (b - a < 16) {
    for (; a != b; ++a) *a = v;
    return;
  }
  std::wmemset(reinterpret_cast<wchar_t*>(a), static_cast<wchar_t>(v), static_cast<size_t>(b - a));
}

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

void FillRegionNow(Surface& s, const Region& rgn, Color c) {
  RegionSpans(s, rgn, [&s, c](int64_t y, int64_t from, int64_t to) {
    Color* row = s.Pixels.data() + static_cast<size_t>(y) * s.Width;
    FillRun(row + from, row + to, c);
  });
}

// A stretch copy, clipped to its target.
struct Stretch {
  Surface* dst = nullptr;
  Surface* src = nullptr;
  int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0, sw = 0, sh = 0;
  RasterOp op = SRCCOPY;
  int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // target columns and rows it may touch
  bool allColumns = false;                 // every target column reads the source
};

// Source column for each target column of the clipped span; reused between
// calls so the hot path does not allocate.
std::vector<int32_t> columnMap;

// Clips the stretch to its target; false when nothing is left.
bool ClipStretch(Stretch& st) {
  if (st.dst == nullptr || st.src == nullptr || st.w <= 0 || st.h <= 0 || st.sw <= 0 ||
      st.sh <= 0)
    return false;
  if (st.dst->Pixels.empty() || st.src->Pixels.empty()) return false;
  st.x0 = std::max<int64_t>(st.x, 0);
  st.x1 = std::min<int64_t>(int64_t{st.x} + st.w, st.dst->Width);
  st.y0 = std::max<int64_t>(st.y, 0);
  st.y1 = std::min<int64_t>(int64_t{st.y} + st.h, st.dst->Height);
  return st.x0 < st.x1 && st.y0 < st.y1;
}

int64_t SourceColumn(const Stretch& st, int64_t dx) {
  return st.sx + ((dx - st.x) * st.sw) / st.w;
}

// Fills columnMap for the stretch; false when it touches no pixel.
bool SetUpStretch(Stretch& st) {
  if (!ClipStretch(st)) return false;
  const int64_t span = st.x1 - st.x0;
  if (columnMap.size() < static_cast<size_t>(span)) columnMap.resize(static_cast<size_t>(span));
  bool anyColumn = false, allColumns = true;
  for (int64_t dx = st.x0; dx < st.x1; ++dx) {
    const int64_t c = SourceColumn(st, dx);
    const bool inside = c >= 0 && c < st.src->Width;
    columnMap[static_cast<size_t>(dx - st.x0)] = inside ? static_cast<int32_t>(c) : -1;
    anyColumn = anyColumn || inside;
    allColumns = allColumns && inside;
  }
  st.allColumns = allColumns;
  return anyColumn;
}

// floor(k num / den) for k = k0, k0 + 1, ... (k0 >= 0, num and den > 0),
// stepping the quotient and remainder rather than dividing for each.
struct RatioWalk {
  int64_t q = 0, rem = 0, whole = 0, part = 0, den = 1;
  RatioWalk(int64_t k0, int64_t num, int64_t d)
      : q(k0 * num / d), rem(k0 * num % d), whole(num / d), part(num % d), den(d) {}
  void Step() {
    q += whole;
    rem += part;
    if (rem >= den) {
      rem -= den;
      ++q;
    }
  }
};

// The source rows read by target rows y0, y0 + 1, ... of a stretch.
struct RowWalk {
  const Stretch& st;
  int64_t row;
  RatioWalk ratio;
  explicit RowWalk(const Stretch& s) : st(s), row(s.y0), ratio(s.y0 - s.y, s.sh, s.h) {}
  // The source row of target row dy (not above the last asked), -1 outside.
  int64_t At(int64_t dy) {
    for (; row < dy; ++row) ratio.Step();
    const int64_t r = st.sy + ratio.q;
    return r >= 0 && r < st.src->Height ? r : -1;
  }
};

// Deferred painting. Each queued paint is later done only on the pixels that
// no later opaque paint covers: a fill, or a SRCCOPY row whose every column
// reads the source, sets its pixels whatever lay under them, so what went
// before there cannot show. SRCAND and SRCPAINT keep what lies under them
// and cover nothing.
struct Piece {
  int32_t row = 0, from = 0, to = 0;
};
struct Paint {
  Region rgn;  // a fill of this region, unless its kind is None
  Color color = 0;
  bool whole = false;  // the fill of Clear, every pixel
  Stretch stretch;  // otherwise this stretch copy
  size_t firstPiece = 0, endPiece = 0;
};
Surface* deferTarget = nullptr;
bool deferAllowed = true;
std::vector<Paint> paints;
std::vector<Piece> pieces;
std::vector<uint64_t> covered;  // a bit a pixel, each row a whole number of words

// The first position at or after x, before to, whose bit equals set; else to.
int64_t NextWith(const uint64_t* bits, int64_t x, int64_t to, bool set) {
  while (x < to) {
    const auto word = static_cast<size_t>(x >> 6);
    uint64_t v = set ? bits[word] : ~bits[word];
    v &= ~uint64_t{0} << (x & 63);
    if (v != 0) return std::min<int64_t>(static_cast<int64_t>(word) * 64 + std::countr_zero(v), to);
    x = static_cast<int64_t>(word + 1) * 64;
  }
  return to;
}

// Calls emit(a, b) for each run [a, b) within [from, to) whose bits are clear.
template <class Emit>
void ClearRuns(const uint64_t* bits, int64_t from, int64_t to, Emit&& emit) {
  for (int64_t x = from; x < to;) {
    const int64_t a = NextWith(bits, x, to, false);
    if (a >= to) break;
    const int64_t b = NextWith(bits, a, to, true);
    emit(a, b);
    x = b;
  }
}

// Sets the bits [from, to), never empty.
void SetRun(uint64_t* bits, int64_t from, int64_t to) {
  const auto first = static_cast<size_t>(from >> 6), last = static_cast<size_t>((to - 1) >> 6);
  const uint64_t head = ~uint64_t{0} << (from & 63), tail = ~uint64_t{0} >> (63 - ((to - 1) & 63));
  if (first == last) {
    bits[first] |= head & tail;
    return;
  }
  bits[first] |= head;
  for (size_t w = first + 1; w < last; ++w) bits[w] = ~uint64_t{0};
  bits[last] |= tail;
}

// Target columns [from, to) that read source column col.
struct ColumnRun {
  int64_t from = 0, to = 0;
  int32_t col = 0;
};
std::vector<ColumnRun> columnRuns;

// Target columns [from, to) of one row that meet the same source value.
struct ValueRun {
  int64_t from = 0, to = 0;
  Color value = 0;
};
std::vector<ValueRun> valueRuns;

// The columns that read the source.
void FindColumnRuns(const Stretch& st) {
  columnRuns.clear();
  RatioWalk ratio(st.x0 - st.x, st.sw, st.w);
  for (int64_t dx = st.x0; dx < st.x1; ++dx, ratio.Step()) {
    const int64_t c = st.sx + ratio.q;
    if (c < 0 || c >= st.src->Width) continue;
    if (!columnRuns.empty() && columnRuns.back().col == c && columnRuns.back().to == dx)
      ++columnRuns.back().to;
    else
      columnRuns.push_back(ColumnRun{dx, dx + 1, static_cast<int32_t>(c)});
  }
}

// One source row cut into runs of equal value, without those that change
// nothing: black under SRCPAINT, white under SRCAND, and under SRCAND also
// white without the high byte while every pixel has that byte clear. Clears
// *highClear when a value written may set the high byte.
template <RasterOp op>
void FindValueRuns(const Color* from, bool* highClear) {
  valueRuns.clear();
  if (columnRuns.empty()) return;
  const Color keeps = *highClear ? 0x00FFFFFF : 0xFFFFFFFF;
  auto changes = [keeps](Color v) {
    return op == SRCAND ? (v & keeps) != keeps : op != SRCPAINT || v != 0;
  };
  Color written = 0;  // every value written, or-ed
  // The columns that read the source are one span of target and source
  // columns alike; a source span of one value (each row of the backdrop)
  // makes one run, found without walking the columns.
  const Color* a = from + columnRuns.front().col;
  const Color* b = from + columnRuns.back().col + 1;
  if (std::count(a, b, *a) == b - a) {
    if (changes(*a)) {
      valueRuns.push_back(ValueRun{columnRuns.front().from, columnRuns.back().to, *a});
      written = *a;
    }
  } else {
    for (const ColumnRun& run : columnRuns) {
      const Color v = from[run.col];
      if (!changes(v)) continue;
      written |= v;
      if (!valueRuns.empty() && valueRuns.back().to == run.from && valueRuns.back().value == v)
        valueRuns.back().to = run.to;
      else
        valueRuns.push_back(ValueRun{run.from, run.to, v});
    }
  }
  if (op != SRCAND && (written >> 24) != 0) *highClear = false;
}

// The stretch copy done on the given pieces of its target only.
void StretchPieces(const Stretch& st, const Piece* first, const Piece* end, bool* highClear) {
  if (first == end) return;
  FindColumnRuns(st);
  RowWalk rows(st);
  int64_t lastRow = -1;
  for (const Piece* p = first; p != end; ++p) {
    const int64_t r = rows.At(p->row);
    if (r < 0) continue;
    if (r != lastRow) {
      const Color* from = st.src->Pixels.data() + static_cast<size_t>(r) * st.src->Width;
      if (st.op == SRCCOPY) FindValueRuns<SRCCOPY>(from, highClear);
      else if (st.op == SRCAND) FindValueRuns<SRCAND>(from, highClear);
      else FindValueRuns<SRCPAINT>(from, highClear);
      lastRow = r;
    }
    Color* row = st.dst->Pixels.data() + static_cast<size_t>(p->row) * st.dst->Width;
    auto run = std::partition_point(valueRuns.begin(), valueRuns.end(),
                                    [p](const ValueRun& v) { return v.to <= p->from; });
    for (; run != valueRuns.end() && run->from < p->to; ++run) {
      const Color v = run->value;
      Color* a = row + std::max<int64_t>(run->from, p->from);
      Color* b = row + std::min<int64_t>(run->to, p->to);
      if (st.op == SRCCOPY) FillRun(a, b, v);
      else if (st.op == SRCAND) for (; a != b; ++a) *a &= v;
      else for (; a != b; ++a) *a |= v;
    }
  }
}

// A mask by SRCAND, then a sprite by SRCPAINT onto the same rectangle from
// rows of the same sheet, on the same pieces.
bool MaskThenSprite(const Paint& mask, const Paint& sprite) {
  if (sprite.rgn.kind != Region::None) return false;
  const Stretch& a = mask.stretch;
  const Stretch& b = sprite.stretch;
  if (a.op != SRCAND || b.op != SRCPAINT || a.dst != b.dst || a.src != b.src || a.x != b.x ||
      a.y != b.y || a.w != b.w || a.h != b.h || a.sx != b.sx || a.sw != b.sw || a.sh != b.sh)
    return false;
  const size_t n = mask.endPiece - mask.firstPiece;
  if (sprite.endPiece - sprite.firstPiece != n) return false;
  for (size_t i = 0; i < n; ++i) {
    const Piece& p = pieces[mask.firstPiece + i];
    const Piece& q = pieces[sprite.firstPiece + i];
    if (p.row != q.row || p.from != q.from || p.to != q.to) return false;
  }
  return true;
}

// Target columns [from, to) of one row that meet the same mask and sprite.
struct MaskedRun {
  int64_t from = 0, to = 0;
  Color mask = 0, sprite = 0;
};
std::vector<MaskedRun> maskedRuns;

// Both copies at once: each pixel becomes (pixel & mask) | sprite, as
// after the one and then the other. Runs that change nothing are left out
// as each copy alone leaves them out.
void MaskedSpritePieces(const Stretch& st, int spriteY, const Piece* first, const Piece* end,
                        bool* highClear) {
  if (first == end) return;
  FindColumnRuns(st);
  RowWalk rows(st);
  const int64_t shift = int64_t{spriteY} - st.sy;  // sprite row minus mask row
  const Color keeps = *highClear ? 0x00FFFFFF : 0xFFFFFFFF;
  bool high = false;
  int64_t lastRow = -1;
  for (const Piece* p = first; p != end; ++p) {
    const int64_t r = rows.At(p->row);
    if (r < 0) continue;
    if (r != lastRow) {
      const Color* m = st.src->Pixels.data() + static_cast<size_t>(r) * st.src->Width;
      // Equal pieces mean the sprite reads a row of the sheet wherever the mask does.
      if (r + shift < 0 || r + shift >= st.src->Height) continue;
      const Color* sp = st.src->Pixels.data() + static_cast<size_t>(r + shift) * st.src->Width;
      maskedRuns.clear();
      for (const ColumnRun& run : columnRuns) {
        const Color mv = m[run.col], sv = sp[run.col];
        if ((mv & keeps) == keeps && sv == 0) continue;
        high = high || (sv >> 24) != 0;
        if (!maskedRuns.empty() && maskedRuns.back().to == run.from &&
            maskedRuns.back().mask == mv && maskedRuns.back().sprite == sv)
          maskedRuns.back().to = run.to;
        else
          maskedRuns.push_back(MaskedRun{run.from, run.to, mv, sv});
      }
      lastRow = r;
    }
    Color* row = st.dst->Pixels.data() + static_cast<size_t>(p->row) * st.dst->Width;
    auto run = std::partition_point(maskedRuns.begin(), maskedRuns.end(),
                                    [p](const MaskedRun& v) { return v.to <= p->from; });
    for (; run != maskedRuns.end() && run->from < p->to; ++run) {
      Color* a = row + std::max<int64_t>(run->from, p->from);
      Color* b = row + std::min<int64_t>(run->to, p->to);
      const Color mv = run->mask, sv = run->sprite;
      if (mv == 0) FillRun(a, b, sv);
      else for (; a != b; ++a) *a = (*a & mv) | sv;
    }
  }
  if (high) *highClear = false;
}

// How many pixels of each row later opaque paints cover.
std::vector<int32_t> coveredCount;
std::vector<uint64_t> doneRows;  // a bit a row, set when all of it is covered

// The rows [top, bottom) of the surface that a paint may touch.
void RowsOf(const Surface& s, const Paint& paint, int64_t* top, int64_t* bottom) {
  if (paint.rgn.kind == Region::Polygon) {
    const PointI* pts = paint.rgn.pts;
    *top = *bottom = pts[0].y;
    for (int i = 1; i < 4; ++i) {
      *top = std::min<int64_t>(*top, pts[i].y);
      *bottom = std::max<int64_t>(*bottom, pts[i].y);
    }
  } else if (paint.rgn.kind == Region::Ellipse) {
    *top = std::min(paint.rgn.rect.top, paint.rgn.rect.bottom);
    *bottom = std::max(paint.rgn.rect.top, paint.rgn.rect.bottom);
  } else {
    *top = paint.stretch.y0;
    *bottom = paint.stretch.y1;
  }
  *top = std::max<int64_t>(*top, 0);
  *bottom = std::min<int64_t>(*bottom, s.Height);
}

// Paints the queue in order, each paint only where no later one covers it.
void PaintQueued() {
  Surface* s = deferTarget;
  if (s == nullptr || paints.empty()) return;
  const auto words = static_cast<size_t>((s->Width + 63) / 64);
  covered.assign(words * static_cast<size_t>(s->Height), 0);
  coveredCount.assign(static_cast<size_t>(s->Height), 0);
  doneRows.assign(static_cast<size_t>((s->Height + 63) / 64), 0);
  pieces.clear();
  for (size_t k = paints.size(); k-- > 0;) {
    Paint& paint = paints[k];
    paint.firstPiece = paint.endPiece = pieces.size();
    // The first paint covers nothing that is painted before it.
    const bool last = k == 0;
    auto visit = [words, last, s](int64_t y, int64_t from, int64_t to, bool opaque) {
      int32_t& count = coveredCount[static_cast<size_t>(y)];
      if (count == s->Width) return;
      // What the runs hold is what the paint newly covers.
      int64_t found = 0;
      auto emit = [y, &found](int64_t a, int64_t b) {
        pieces.push_back(Piece{static_cast<int32_t>(y), static_cast<int32_t>(a),
                               static_cast<int32_t>(b)});
        found += b - a;
      };
      uint64_t* bits = covered.data() + static_cast<size_t>(y) * words;
      if (count == 0) emit(from, to);
      else ClearRuns(bits, from, to, emit);
      if (!opaque || last) return;
      // A whole row's bits are never read again.
      if (from == 0 && to == s->Width) {
        count = s->Width;
      } else {
        SetRun(bits, from, to);
        count += static_cast<int32_t>(found);
      }
      if (count == s->Width) doneRows[static_cast<size_t>(y >> 6)] |= uint64_t{1} << (y & 63);
    };
    int64_t top = 0, bottom = 0;
    RowsOf(*s, paint, &top, &bottom);
    if (NextWith(doneRows.data(), top, bottom, false) >= bottom) continue;  // every row covered
    if (paint.rgn.kind != Region::None) {
      RegionSpans(*s, paint.rgn,
                  [&visit](int64_t y, int64_t from, int64_t to) { visit(y, from, to, true); });
    } else {
      const Stretch& st = paint.stretch;
      const bool opaque = st.op == SRCCOPY && st.allColumns;
      RowWalk rows(st);
      for (int64_t dy = st.y0; dy < st.y1; ++dy)
        if (rows.At(dy) >= 0) visit(dy, st.x0, st.x1, opaque);
    }
    paint.endPiece = pieces.size();
  }
  // Whether every pixel about to be painted has its high byte clear in the
  // picture painted at once: such a pixel has had every paint since its last
  // opaque one, so the values those wrote tell.
  bool highClear = false;
  for (size_t k = 0; k < paints.size(); ++k) {
    const Paint& paint = paints[k];
    const Piece* first = pieces.data() + paint.firstPiece;
    const Piece* end = pieces.data() + paint.endPiece;
    if (paint.rgn.kind == Region::None) {
      if (k + 1 < paints.size() && MaskThenSprite(paint, paints[k + 1])) {
        MaskedSpritePieces(paint.stretch, paints[k + 1].stretch.sy, first, end, &highClear);
        ++k;
      } else {
        StretchPieces(paint.stretch, first, end, &highClear);
      }
      continue;
    }
    highClear = (paint.whole || highClear) && (paint.color >> 24) == 0;
    for (const Piece* p = first; p != end; ++p) {
      Color* row = s->Pixels.data() + static_cast<size_t>(p->row) * s->Width;
      FillRun(row + p->from, row + p->to, paint.color);
    }
  }
  paints.clear();
}

bool QueueFill(Surface& s, const Region& rgn, Color c, bool whole = false) {
  if (&s != deferTarget) return false;
  Paint paint;
  paint.rgn = rgn;
  paint.color = c;
  paint.whole = whole;
  paints.push_back(paint);
  return true;
}

// Queues a stretch copy; false when it touches no pixel. Whether every
// column reads the source follows from the first and last, the source
// column growing with the target's.
bool QueueStretch(Stretch st) {
  if (!ClipStretch(st)) return false;
  const int64_t first = SourceColumn(st, st.x0), last = SourceColumn(st, st.x1 - 1);
  st.allColumns = first >= 0 && last < st.src->Width;
  bool anyColumn = st.allColumns;
  for (int64_t dx = st.x0; dx < st.x1 && !anyColumn && last >= 0 && first < st.src->Width; ++dx) {
    const int64_t c = SourceColumn(st, dx);
    anyColumn = c >= 0 && c < st.src->Width;
  }
  if (!anyColumn) return false;
  Paint paint;
  paint.stretch = st;
  paints.push_back(paint);
  return true;
}

}  // namespace

void BeginDeferredPaint(Surface& s) {
  if (!deferAllowed || deferTarget == &s) return;
  PaintQueued();
  deferTarget = &s;
}

void EndDeferredPaint(Surface& s) {
  if (deferTarget != &s) return;
  PaintQueued();
  deferTarget = nullptr;
}

void AllowDeferredPaint(bool allowed) {
  if (!allowed && deferTarget != nullptr) EndDeferredPaint(*deferTarget);
  deferAllowed = allowed;
}

bool InitPlatform(std::string* error) {
  SetUp(frmMain, 320, 400, 0x000000, 12);
  SetUp(picMain, 320, 320, 0x000000, 12);
  SetUp(picBar, 320, 80, 0x808080, 24);
  SetUp(picChip, 96, 48, 0x000000, 12);
  SetUp(picHelp, 320, 400, 0x000000, 12);
  ShowCard(false);
  if (!InitText(error)) return false;
  return UseTextFace(TextFace::Japanese, error);
}

void Clear(Surface& s) {
  if (Drawing()) {
    const PointI all[4] = {{0, 0}, {s.Width, 0}, {s.Width, s.Height}, {0, s.Height}};
    const bool whole = s.Pixels.size() == static_cast<size_t>(s.Width) * s.Height;
    if (!whole || !QueueFill(s, CreatePolygonRgn(all, 4, ALTERNATE), s.BackColor, true))
      FillRun(s.Pixels.data(), s.Pixels.data() + s.Pixels.size(), s.BackColor);
  }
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
  if (rgn.kind != Region::Polygon && rgn.kind != Region::Ellipse) return;
  if (!QueueFill(*dc, rgn, brush.color)) FillRegionNow(*dc, rgn, brush.color);
  dc->Dirty = true;
}

void DeleteObject(Region& rgn) { rgn = Region{}; }
void DeleteObject(Brush& brush) { brush = Brush{}; }

namespace {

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
  // A copy that reads the deferred surface needs its pixels now.
  if (src != nullptr && src == deferTarget) PaintQueued();
  Stretch st{dst, src, x, y, w, h, sx, sy, sw, sh, op};
  if (dst != nullptr && dst == deferTarget && src != dst) {
    if (QueueStretch(st)) dst->Dirty = true;
    return;
  }
  if (!SetUpStretch(st)) return;
  // Copying a surface onto itself reads from a snapshot.
  std::vector<Color> snapshot;
  const Color* source = src->Pixels.data();
  if (src == dst) {
    snapshot = src->Pixels;
    source = snapshot.data();
  }
  const int64_t x0 = st.x0, y0 = st.y0, y1 = st.y1, span = st.x1 - st.x0;
  const bool allColumns = st.allColumns;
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
  PaintQueued();
  std::vector<Color> image(static_cast<size_t>(320) * 400, 0);
  auto place = [&image](const Surface& s, int top) {
    for (int yy = 0; yy < s.Height && top + yy < 400; ++yy)
      for (int xx = 0; xx < s.Width && xx < 320; ++xx)
        image[static_cast<size_t>(top + yy) * 320 + xx] = s.Get(xx, yy);
  };
  if (CardShown()) {
    place(picHelp, 0);
  } else {
    place(picMain, 0);
    place(picBar, 320);
  }
  return image;
}
