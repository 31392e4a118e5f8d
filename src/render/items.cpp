// Item sprites, cut from the chip sheet with their masks, and their shadows.
#include "maze/maze.h"
#include "render/internal.h"
#include "state/numbers.h"

namespace {

constexpr Color kShadowColor = 0xA0C0C0;

}  // namespace

// Entries are indexed by offset within the window, not by maze cell, and n corners bound n - 1
// cells: 14 give 13 by 13. Cells without an item are skipped, and DrawItem makes the same item
// test before it reads a point.
const Array3<ProjectedPoint>& FillItemPoints(const ViewWindow& w) {
  Array3<ProjectedPoint>& itemPoints = viewScratch.itemPoints;
  const int32_t cells = w.n - 1;
  itemPoints.Create(1, cells, cells);
  const int16_t f = mdlTazu.PlayerCell.floor;
  for (int32_t r = w.row0; r < w.row0 + cells; ++r) {
    for (int32_t c = w.col0; c < w.col0 + cells; ++c) {
      const Cell cell{f, Saturate16(c), Saturate16(r)};
      if (InMaze(cell) == 0 || ItemOf(ContentAt(f, c, r)) == kItemNone) continue;
      itemPoints(0, c - w.col0, r - w.row0) =
          ProjectPoint(16, Saturate16(32 * c + 16), Saturate16(32 * r + 16));
    }
  }
  return itemPoints;
}

// The answer is the step of DrawCell's loop at which the item is painted: 0 before both walls, 1
// between them, 2 after them. With an item depth of 100, a corner depth of 83 gives 0, 84 to 116
// give 1, and 117 gives 2.
int16_t ChooseItemSlot() {
  const auto& grid = mdlTazu.GridPoints;
  const auto& itemPoints = viewScratch.itemPoints;
  if (!grid.Contains(0, 0, 0) || !itemPoints.Contains(0, 0, 0)) return 0;
  const int32_t corner = RoundEven32(grid(0, 0, 0).depth);
  const int32_t item = RoundEven32(itemPoints(0, 0, 0).depth);
  int16_t slot = 0;
  if (corner >= item - 16) slot = 1;
  if (corner > item + 16) slot = 2;
  return slot;
}

void DrawItem(int16_t f, int16_t c, int16_t r, int32_t i, int32_t j) {
  const auto& itemPoints = viewScratch.itemPoints;
  const int32_t k = ItemOf(ContentAt(f, c, r));
  if (k == kItemNone || !itemPoints.Contains(0, i, j)) return;
  const ProjectedPoint p = itemPoints(0, i, j);
  const int32_t lateral = RoundEven32(p.lateral);
  if (lateral < -16 || lateral >= 16 || RoundEven32(p.depth) <= 0) return;
  // At depth 64 the size is 32 * 240 / 64 = 120 pixels.
  const int16_t size = RoundEven16(Perspective(240, p.depth, 32));
  const int32_t x = RoundEven32(p.lateral * 10 + 160 - size / 2.0);
  const int32_t y = RoundEven32(p.vertical * 10 + 160 - size / 2.0);
  const int chipX = 24 * (k - kItemGoal);  // the chip sheet's columns, chest first
  // The AND pass has to come first: it cuts the sprite's shape out of the picture, and the OR pass
  // then fills it from the chip sheet's lower row.
  StretchBlt(GetDC(picMain), x, y, size, size, GetDC(picChip), chipX, 0, 24, 24, SRCAND);
  StretchBlt(GetDC(picMain), x, y, size, size, GetDC(picChip), chipX, 24, 24, 24, SRCPAINT);
  DrawShadow(p);
}

void DrawShadow(const ProjectedPoint& p) {
  // The floor lies at height 32, so the shadow stays on it whatever the item's own height. At
  // depth 64, w is 4, giving an ellipse 80 pixels wide and 5 high.
  const double floorV = Perspective(32 - mdlTazu.CameraPos.height, p.depth, 32);
  const double w = Perspective(8, p.depth, 32);
  FillEllipse(GetDC(picMain), static_cast<int32_t>(kShadowColor),
              RoundEven16((p.lateral - w) * 10 + 160), RoundEven16((floorV - w / 16) * 10 + 160),
              RoundEven16((p.lateral + w) * 10 + 160), RoundEven16((floorV + w / 16) * 10 + 160));
}

void FillEllipse(DC dc, int32_t color, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Region rgn = CreateEllipticRgnIndirect(RectI{left, top, right, bottom});
  Brush brush = CreateSolidBrush(static_cast<Color>(color));
  FillRgn(dc, rgn, brush);
  DeleteObject(rgn);
  DeleteObject(brush);
}
