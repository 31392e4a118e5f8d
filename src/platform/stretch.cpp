// Stretch copies painted at once.
#include <vector>

#include "platform/deferred.h"
#include "platform/internal.h"
#include "platform/scaling.h"
#include "platform/video.h"

namespace {

// Source column for each target column of the clipped span; reused between
// calls so the hot path does not allocate.
std::vector<int32_t> columnMap;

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

// One target row. Each loop is a few instructions; inlined, where it fell
// depended on the code around it, and one that crossed a 64-byte line ran a
// third slower (a masked sprite, on the machine measured). A function of its
// own on a line of its own keeps every loop where it is fast.
template <RasterOp op, bool allInside>
[[gnu::noinline, gnu::aligned(64)]] void CombineRow(Color* d, const Color* s, const int32_t* map,
                                                    int64_t count) {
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
  if (Deferring(src)) PaintDeferred();
  Stretch st{dst, src, x, y, w, h, sx, sy, sw, sh, op};
  if (Deferring(dst) && src != dst) {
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
