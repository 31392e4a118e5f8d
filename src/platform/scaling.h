// The geometry of a stretch copy, shared by painting at once (stretch.cpp)
// and deferred (deferred.cpp): a nearest-neighbour scaled copy of a source rectangle,
// clipped to its target, and the walks that find which source row and
// column each target row and column reads.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/video.h"

// A stretch copy, clipped to its target.
struct Stretch {
  Surface* dst = nullptr;
  Surface* src = nullptr;
  int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0, sw = 0, sh = 0;
  RasterOp op = SRCCOPY;
  int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // target columns and rows it may touch
  bool allColumns = false;                 // every target column reads the source
};

// Clips the stretch to its target; false when nothing is left.
inline bool ClipStretch(Stretch& st) {
  if (st.dst == nullptr || st.src == nullptr || st.w <= 0 || st.h <= 0 || st.sw <= 0 || st.sh <= 0)
    return false;
  if (st.dst->Pixels.empty() || st.src->Pixels.empty()) return false;
  st.x0 = std::max<int64_t>(st.x, 0);
  st.x1 = std::min<int64_t>(int64_t{st.x} + st.w, st.dst->Width);
  st.y0 = std::max<int64_t>(st.y, 0);
  st.y1 = std::min<int64_t>(int64_t{st.y} + st.h, st.dst->Height);
  return st.x0 < st.x1 && st.y0 < st.y1;
}

inline int64_t SourceColumn(const Stretch& st, int64_t dx) {
  return st.sx + ((dx - st.x) * st.sw) / st.w;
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
