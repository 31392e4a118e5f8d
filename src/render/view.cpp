// The first-person view: backdrop, grid of corners, holes, slab band and the
// cells painted far to near.
#include <algorithm>
#include <cmath>

#include "maze/maze.h"
#include "render/internal.h"
#include "state/numbers.h"

ViewScratch viewScratch;

namespace {

bool InMazeAt(int32_t f, int32_t c, int32_t r) {
  return InMaze(Cell{Saturate16(f), Saturate16(c), Saturate16(r)}) != 0;
}

void Quad(int16_t l0, int32_t i0, int32_t j0, int16_t l1, int32_t i1, int32_t j1, int16_t l2,
          int32_t i2, int32_t j2, int16_t l3, int32_t i3, int32_t j3, int32_t color) {
  const GridCorner q[4] = {{l0, Saturate16(i0), Saturate16(j0)},
                           {l1, Saturate16(i1), Saturate16(j1)},
                           {l2, Saturate16(i2), Saturate16(j2)},
                           {l3, Saturate16(i3), Saturate16(j3)}};
  FillQuad(q, color);
}

// The ceiling (level 0) or floor (level 1) square of window cell (i, j).
void HoleQuad(int16_t level, int32_t i, int32_t j) {
  Quad(level, i, j, level, i + 1, j, level, i + 1, j + 1, level, i, j + 1, 0x000000);
}

void DrawHoles(const ViewWindow& w) {
  const int32_t f = mdlTazu.PlayerCell.floor;
  for (int32_t j = 0; j < w.n - 1; ++j) {
    for (int32_t i = 0; i < w.n - 1; ++i) {
      const int32_t c = w.col0 + i, r = w.row0 + j;
      if (InMazeAt(f, c, r) &&
          ((MazeAt(f, c, r) & kOpenUp) != 0 || TrapOf(ContentAt(f, c, r)) == kTrapCeiling))
        HoleQuad(0, i, j);
      // The passage bit of the cell below, but the trap kind of this floor.
      if (InMazeAt(f + 1, c, r) &&
          ((MazeAt(f + 1, c, r) & kOpenUp) != 0 || TrapOf(ContentAt(f, c, r)) == kTrapFloorHole))
        HoleQuad(1, i, j);
    }
  }
}

void WestWall(int32_t i, int32_t j) {
  Quad(0, i, j, 0, i, j + 1, 1, i, j + 1, 1, i, j, WallColor(kFalse));
}

void SouthWall(int32_t i, int32_t j) {
  Quad(0, i, j, 0, i + 1, j, 1, i + 1, j, 1, i, j, WallColor(kTrue));
}

void DrawCell(const DrawOrderEntry& e, const ViewWindow& w, int16_t westSlot, int16_t itemSlot) {
  const int16_t f = mdlTazu.PlayerCell.floor;
  const auto c = Saturate16(w.col0 + e.i), r = Saturate16(w.row0 + e.j);
  const int32_t i = e.i, j = e.j;
  if (c == mdlMake.MazeWidth - 1)
    Quad(0, i + 1, j, 0, i + 1, j + 1, 1, i + 1, j + 1, 1, i + 1, j, WallColor(kFalse));
  if (r == mdlMake.MazeDepth - 1)
    Quad(0, i, j + 1, 0, i + 1, j + 1, 1, i + 1, j + 1, 1, i, j + 1, WallColor(kTrue));
  const uint8_t bits = MazeAt(f, c, r);
  for (int16_t s = 0; s < 3; ++s) {
    if (s == itemSlot) DrawItem(f, c, r, i, j);
    if (s == 2) break;
    if (s == westSlot) {
      if ((bits & kOpenWest) == 0) WestWall(i, j);
    } else if ((bits & kOpenSouth) == 0) {
      SouthWall(i, j);
    }
  }
}

// True when entry n goes before entry k.
bool Before(const DrawOrderEntry& n, const DrawOrderEntry& k) {
  if (k.d != n.d) return k.d < n.d;
  if (k.l != n.l) return k.l < n.l;
  return k.g < n.g;
}

// A stable sort: runs of eight by insertion, then bottom-up merges through
// the kept sortBuffer, where std::stable_sort would take a buffer from the
// heap every frame.
void StableSort(DrawOrderEntry* entries, int32_t count) {
  constexpr int32_t kRun = 8;
  DrawOrderEntry* buffer = viewScratch.sortBuffer.data();
  for (int32_t lo = 0; lo < count; lo += kRun) {
    const int32_t hi = std::min(lo + kRun, count);
    for (int32_t i = lo + 1; i < hi; ++i) {
      const DrawOrderEntry e = entries[i];
      int32_t k = i;
      for (; k > lo && Before(e, entries[k - 1]); --k) entries[k] = entries[k - 1];
      entries[k] = e;
    }
  }
  for (int32_t width = kRun; width < count; width *= 2) {
    for (int32_t lo = 0; lo < count; lo += 2 * width) {
      const int32_t mid = std::min(lo + width, count), hi = std::min(lo + 2 * width, count);
      std::merge(entries + lo, entries + mid, entries + mid, entries + hi, buffer + lo, Before);
    }
    std::copy(buffer, buffer + count, entries);
  }
}

}  // namespace

ViewWindow CurrentWindow() {
  const Cell& p = mdlTazu.PlayerCell;
  if (p.floor == kTrapRoomFloor) return ViewWindow{2, p.col, p.row};
  return ViewWindow{14, Saturate16(p.col - 6), Saturate16(p.row - 6)};
}

void FillGridPoints(const ViewWindow& w) {
  auto& grid = mdlTazu.GridPoints;
  grid.Create(2, w.n, w.n);
  for (int32_t r = w.row0; r < w.row0 + w.n; ++r) {
    for (int32_t c = w.col0; c < w.col0 + w.n; ++c) {
      const auto y = Saturate16(32 * c), z = Saturate16(32 * r);
      ProjectCorners(y, z, &grid(0, c - w.col0, r - w.row0), &grid(1, c - w.col0, r - w.row0));
    }
  }
}

const DrawOrderList& BuildDrawOrder(const ViewWindow& w) {
  const auto& grid = mdlTazu.GridPoints;
  DrawOrderList& drawOrder = viewScratch.drawOrder;
  drawOrder.count = 0;
  if (!grid.Contains(0, w.n - 1, w.n - 1)) return drawOrder;
  for (int32_t j = 0; j < w.n - 1; ++j) {
    for (int32_t i = 0; i < w.n - 1; ++i) {
      if (!InMazeAt(mdlTazu.PlayerCell.floor, w.col0 + i, w.row0 + j)) continue;
      if (drawOrder.count >= static_cast<int32_t>(drawOrder.entries.size())) continue;
      const ProjectedPoint& p = grid(0, i, j);
      drawOrder.entries[static_cast<size_t>(drawOrder.count++)] =
          DrawOrderEntry{i, j, RoundEven32(p.depth), RoundEven32(2 * std::fabs(p.lateral)),
                         RoundEven32(std::fabs(grid(0, i + 1, j + 1).lateral))};
    }
  }
  // Cells with equal keys stay in visiting order, row by row.
  StableSort(drawOrder.entries.data(), drawOrder.count);
  return drawOrder;
}

int16_t ChooseWestSlot() {
  const auto& grid = mdlTazu.GridPoints;
  if (!grid.Contains(0, 1, 1)) return 0;
  return RoundEven32(grid(0, 0, 1).depth) < RoundEven32(grid(0, 1, 0).depth) ? 1 : 0;
}

void RenderView() {
  // Painted far to near, most of what is drawn first is covered later: the
  // queue paints each pixel only from its last opaque paint on.
  BeginDeferredPaint(picMain);
  Clear(picMain);
  StretchBlt(GetDC(picMain), 0, 0, 320, 320, GetDC(frmMain), 0, 0, 80, 80, SRCCOPY);
  const ViewWindow w = CurrentWindow();
  FillGridPoints(w);
  if (mdlTazu.PlayerCell.floor == kTrapRoomFloor) {
    RenderTrapRoom();
    EndDeferredPaint(picMain);
    return;
  }
  FillItemPoints(w);
  DrawHoles(w);
  DrawSlab(w.col0, w.row0);
  const DrawOrderList& order = BuildDrawOrder(w);
  const int16_t westSlot = ChooseWestSlot();
  const int16_t itemSlot = ChooseItemSlot();
  for (int32_t k = 0; k < order.count; ++k) DrawCell(order.entries[k], w, westSlot, itemSlot);
  EndDeferredPaint(picMain);
  Refresh(picMain);
}
