// Fills painted at once.
#include "platform/spans.h"

// Spans arrive clipped to the surface, but Pixels must already hold Width * Height entries.
void FillRegionNow(Surface& s, const Region& rgn, Color c) {
  RegionSpans(s, rgn, [&s, c](int64_t y, int64_t from, int64_t to) {
    Color* row = s.Pixels.data() + static_cast<size_t>(y) * s.Width;
    FillRun(row + from, row + to, c);
  });
}
