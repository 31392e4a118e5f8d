// Camera transform, perspective and the three drawing primitives.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/internal.h"
#include "state/numbers.h"

namespace {

// Pixel coordinate from a projected offset; saturates rather than wraps.
int32_t ToPixel(double projected) {
  // The sum is made in 64 bits because adding 160 to a value near INT32_MAX would overflow 32.
  // Offsets -16 and 16 land on pixels 0 and 320.
  const int64_t v = int64_t{RoundEven32(projected * 10)} + 160;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void FillPolygon(const PointI pts[4], int32_t color) {
  Region rgn = CreatePolygonRgn(pts, 4, ALTERNATE);
  Brush brush = CreateSolidBrush(static_cast<Color>(color));
  FillRgn(GetDC(picMain), rgn, brush);
  DeleteObject(rgn);
  DeleteObject(brush);
}

// CosDeg and SinDeg of the heading, kept while the heading stays the same:
// a frame projects hundreds of points at one heading.
struct HeadingTrig {
  uint32_t bits = 0;
  // Needed because all-zero bits are also a real heading, 0.0, which must not pass for an already
  // filled cache.
  bool valid = false;
  double c = 0, s = 0;
};
HeadingTrig headingTrig;

const HeadingTrig& TrigOfHeading() {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof mdlTazu.Heading);
  std::memcpy(&bits, &mdlTazu.Heading, sizeof bits);
  // Comparing bits rather than floats lets even a NaN heading match itself, so it is not worked
  // out again for each point.
  if (!headingTrig.valid || headingTrig.bits != bits) {
    headingTrig.c = CosDeg(mdlTazu.Heading);
    headingTrig.s = SinDeg(mdlTazu.Heading);
    headingTrig.bits = bits;
    headingTrig.valid = true;
  }
  return headingTrig;
}

}  // namespace

// At depth 0 the divisor equals focal and v comes back unchanged; with focal 32, depth 64 halves
// it. Near depth -64 the divisor approaches zero, so below 1 in size it is taken as 1.
double Perspective(double v, double depth, int16_t focal) {
  const double t = depth / 2 + focal;
  if (std::fabs(t) >= 1) return focal * v / t;
  return focal * v;
}

namespace {

// The lateral offset and depth of world point (y, z) before perspective.
void ToCamera(int16_t y, int16_t z, double* x, double* depth) {
  const WorldPoint& eye = mdlTazu.CameraPos;
  // Offsets from the eye are rounded to whole units before the rotation. With cosine 1 and sine 0,
  // depth runs along z and the lateral offset along y.
  const double dy = RoundEven16(y - eye.y);
  const double dz = RoundEven16(z - eye.z);
  const HeadingTrig& trig = TrigOfHeading();
  const double c = trig.c, s = trig.s;
  *x = dy * c - dz * s;
  *depth = dz * c + dy * s;
}

}  // namespace

// Heights grow downwards, from ceiling 0 to floor 32, so a positive vertical lies below the eye.
// The depth is returned undivided, as the draw order and the slot choices compare it.
ProjectedPoint ProjectPoint(int16_t height, int16_t y, int16_t z) {
  double x = 0, depth = 0;
  ToCamera(y, z, &x, &depth);
  const double dh = RoundEven16(height - mdlTazu.CameraPos.height);
  return ProjectedPoint{Perspective(dh, depth, 32), Perspective(x, depth, 32), depth};
}

void ProjectCorners(int16_t y, int16_t z, ProjectedPoint* ceiling, ProjectedPoint* floor) {
  double x = 0, depth = 0;
  ToCamera(y, z, &x, &depth);
  const double lateral = Perspective(x, depth, 32);
  const double height = mdlTazu.CameraPos.height;
  // Rounded just as in ProjectPoint, so that both ways of projecting a corner agree.
  const double up = RoundEven16(int16_t{0} - height), down = RoundEven16(int16_t{32} - height);
  *ceiling = ProjectedPoint{Perspective(up, depth, 32), lateral, depth};
  *floor = ProjectedPoint{Perspective(down, depth, 32), lateral, depth};
}

// Corners must be given in order around the outline, or the polygon crosses itself. One corner
// outside the grid drops the whole quad, while one corner in view is enough to draw all of it.
void FillQuad(const GridCorner corners[4], int32_t color) {
  const auto& grid = mdlTazu.GridPoints;
  const ProjectedPoint* corner[4];
  bool anyInView = false;
  for (int k = 0; k < 4; ++k) {
    const GridCorner& g = corners[k];
    if (!grid.Contains(g.level, g.i, g.j)) return;
    const ProjectedPoint& p = grid(g.level, g.i, g.j);
    if (p.lateral > -16 && p.lateral < 16 && RoundEven32(p.depth) >= 1) anyInView = true;
    corner[k] = &p;
  }
  if (!anyInView) return;
  PointI pts[4];
  for (int k = 0; k < 4; ++k)
    pts[k] = PointI{ToPixel(corner[k]->lateral), ToPixel(corner[k]->vertical)};
  FillPolygon(pts, color);
}

int32_t WallColor(int16_t side) {
  const HeadingTrig& trig = TrigOfHeading();
  const double t = side != 0 ? trig.c : trig.s;
  // |t| <= 1 keeps v within 127..255.
  const auto v = static_cast<int32_t>(std::nearbyint(std::fabs(t) * 128 + 127));
  // Floors 0, 1 and 2 put the shade in the low, middle and high colour byte. Any other floor, the
  // trap room's included, gets grey at half strength: 255 becomes 128 in all three bytes.
  const int16_t floor = mdlTazu.PlayerCell.floor;
  if (floor >= 0 && floor <= 2) return v << (8 * floor);
  const auto g = static_cast<int32_t>(std::nearbyint(v / 2.0));
  return g | (g << 8) | (g << 16);
}

void DrawSlab(int16_t col0, int16_t row0) {
  const double h = std::floor(mdlTazu.CameraPos.height);
  // At mid-height neither slab is nearer, so no band is drawn. Below that the ceiling is used,
  // above it the floor.
  if (h == 16) return;
  const int16_t level = h > 16 ? 1 : 0;
  const int32_t i0 = int32_t{mdlTazu.PlayerCell.col} - col0;
  const int32_t j0 = int32_t{mdlTazu.PlayerCell.row} - row0;
  const int32_t di[4] = {0, 1, 0, 1}, dj[4] = {0, 0, 1, 1};
  const auto& grid = mdlTazu.GridPoints;
  double e = 0;
  for (int k = 0; k < 4; ++k) {
    if (!grid.Contains(level, i0 + di[k], j0 + dj[k])) continue;
    const ProjectedPoint& p = grid(level, i0 + di[k], j0 + dj[k]);
    // Only a corner level with the eye sets the band's edge; without one, e stays 0 and the edge
    // is the middle, 160. At camera height 20, a floor corner at depth 0 has vertical 12, so the
    // band runs from 280 down to 320.
    if (RoundEven32(p.depth) == 0) e = p.vertical;
  }
  const int32_t y = RoundEven32(e * 10 + 160);
  const int32_t edge = 320 * level;
  const PointI pts[4] = {{0, y}, {320, y}, {320, edge}, {0, edge}};
  FillPolygon(pts, 0x000000);
}
