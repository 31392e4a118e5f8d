// Per-frame pieces of the view, shared between the renderer's files and
// open to tests and tools.
#pragma once
#include <array>
#include <cstdint>

#include "render/render.h"

// A window cell offset (i, j) with its three sort keys.
struct DrawOrderEntry {
  int32_t i = 0, j = 0;
  int32_t d = 0, l = 0, g = 0;
};

// The maze cells of the window, far to near.
struct DrawOrderList {
  std::array<DrawOrderEntry, 169> entries{};
  int32_t count = 0;
};

// The renderer's per-frame scratch, in one place: rebuilt by every frame,
// kept between frames only so that a frame allocates nothing. GridPoints,
// the projected corners, is the record's own field (state/state.h).
struct ViewScratch {
  DrawOrderList drawOrder;
  std::array<DrawOrderEntry, 169> sortBuffer;  // merge space for the draw order
  Array3<ProjectedPoint> itemPoints;           // (0, i, j): the window cells' item centres
};
extern ViewScratch viewScratch;

// The view window of the current frame.
struct ViewWindow {
  int16_t n = 14, col0 = 0, row0 = 0;
};

ViewWindow CurrentWindow();
// ProjectPoint(0, y, z) and ProjectPoint(32, y, z), which share their depth
// and lateral.
void ProjectCorners(int16_t y, int16_t z, ProjectedPoint* ceiling, ProjectedPoint* floor);
// Allocates and fills GridPoints for the window.
void FillGridPoints(const ViewWindow& w);
// Sorts the window's maze cells far to near by (d, l, g), each descending.
const DrawOrderList& BuildDrawOrder(const ViewWindow& w);
int16_t ChooseWestSlot();

// Item points of the window's cells (centres at eye height).
const Array3<ProjectedPoint>& FillItemPoints(const ViewWindow& w);
int16_t ChooseItemSlot();
// Sprite and shadow of one cell's item, if any and in view.
void DrawItem(int16_t f, int16_t c, int16_t r, int32_t i, int32_t j);

// Content code and passage bits, 0 outside the allocated arrays.
int32_t ContentAt(int32_t f, int32_t c, int32_t r);
uint8_t MazeAt(int32_t f, int32_t c, int32_t r);
