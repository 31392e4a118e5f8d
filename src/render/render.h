// The first-person renderer: projection, primitives, view composition,
// items and shadows, and the trap room. Draws on picMain.
#pragma once
#include <cstdint>

#include "platform/video.h"
#include "state/numbers.h"
#include "state/state.h"

// Names the entry GridPoints(level, i, j).
struct GridCorner {
  int16_t level = 0, i = 0, j = 0;
};

double Perspective(double v, double depth, int16_t focal);
ProjectedPoint ProjectPoint(int16_t height, int16_t y, int16_t z);
void FillQuad(const GridCorner corners[4], int32_t color);
int32_t WallColor(int16_t side);
void DrawSlab(int16_t col0, int16_t row0);

void RenderView();
void RenderTrapRoom();
void DrawShadow(const ProjectedPoint& p);
void FillEllipse(DC dc, int32_t color, int16_t left, int16_t top, int16_t right, int16_t bottom);
