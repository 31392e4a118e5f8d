// Placeholder definitions; replaced by the renderer.
#include "render/render.h"
// These give fixed answers: any heading counts as no turn, Perspective returns v unscaled, wall
// colours are 0, and the drawing calls leave the picture untouched.
double CosDeg(float) { return 1; }
double SinDeg(float) { return 0; }
double Perspective(double v, double, int16_t) { return v; }
ProjectedPoint ProjectPoint(int16_t, int16_t, int16_t) { return {}; }
void FillQuad(const GridCorner[4], int32_t) {}
int32_t WallColor(int16_t) { return 0; }
void DrawSlab(int16_t, int16_t) {}
void RenderView() {}
void RenderTrapRoom() {}
void DrawShadow(const ProjectedPoint&) {}
void FillEllipse(DC, int32_t, int16_t, int16_t, int16_t, int16_t) {}
