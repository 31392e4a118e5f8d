// The trap room: four grey walls, the exit hole and the slab band.
#include "render/internal.h"

namespace {

void TrapQuad(int16_t l0, int16_t i0, int16_t j0, int16_t l1, int16_t i1, int16_t j1, int16_t l2,
              int16_t i2, int16_t j2, int16_t l3, int16_t i3, int16_t j3, int32_t color) {
  const GridCorner q[4] = {{l0, i0, j0}, {l1, i1, j1}, {l2, i2, j2}, {l3, i3, j3}};
  FillQuad(q, color);
}

}  // namespace

void RenderTrapRoom() {
  // Fixed order for every heading: seen from inside, the five never overlap.
  TrapQuad(0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, WallColor(kTrue));
  TrapQuad(0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, WallColor(kTrue));
  TrapQuad(0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, WallColor(kFalse));
  TrapQuad(0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, WallColor(kFalse));
  const int16_t t = mdlTazu.TrapHoleLevel != 0 ? 1 : 0;
  TrapQuad(t, 1, 1, t, 1, 0, t, 0, 0, t, 0, 1, 0x000000);
  DrawSlab(mdlTazu.PlayerCell.col, mdlTazu.PlayerCell.row);
}
