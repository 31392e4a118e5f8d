// Deferred painting: the paints of a frame are queued, and each is later
// done only on the pixels that no later opaque paint covers. A fill, or a
// SRCCOPY row whose every column reads the source, sets its pixels whatever
// lay under them, so what went before there cannot show. SRCAND and
// SRCPAINT keep what lies under them and cover nothing.
#include "platform/deferred.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/scaling.h"
#include "platform/spans.h"
#include "platform/video.h"

namespace {

// The part of one row a queued paint still owns.
struct Piece {
  int32_t row = 0, from = 0, to = 0;
};
struct Paint {
  Region rgn;  // a fill of this region, unless its kind is None
  Color color = 0;
  bool whole = false;  // the fill of Clear, every pixel
  Stretch stretch;     // otherwise this stretch copy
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
    else columnRuns.push_back(ColumnRun{dx, dx + 1, static_cast<int32_t>(c)});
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
      else valueRuns.push_back(ValueRun{run.from, run.to, v});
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
      else if (st.op == SRCAND)
        for (; a != b; ++a) *a &= v;
      else
        for (; a != b; ++a) *a |= v;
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
        else maskedRuns.push_back(MaskedRun{run.from, run.to, mv, sv});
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
      else
        for (; a != b; ++a) *a = (*a & mv) | sv;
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

}  // namespace

bool Deferring(const Surface* s) { return s != nullptr && s == deferTarget; }

// Paints the queue in order, each paint only where no later one covers it.
void PaintDeferred() {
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
        pieces.push_back(
            Piece{static_cast<int32_t>(y), static_cast<int32_t>(a), static_cast<int32_t>(b)});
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

void QueueFill(const Region& rgn, Color c, bool whole) {
  Paint paint;
  paint.rgn = rgn;
  paint.color = c;
  paint.whole = whole;
  paints.push_back(paint);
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

void BeginDeferredPaint(Surface& s) {
  if (!deferAllowed || deferTarget == &s) return;
  PaintDeferred();
  deferTarget = &s;
}

void EndDeferredPaint(Surface& s) {
  if (deferTarget != &s) return;
  PaintDeferred();
  deferTarget = nullptr;
}

void AllowDeferredPaint(bool allowed) {
  if (!allowed && deferTarget != nullptr) EndDeferredPaint(*deferTarget);
  deferAllowed = allowed;
}
