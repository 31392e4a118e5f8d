// The first-person view, checked at the pixels and values a player sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "maze/maze.h"
#include "platform/video.h"
#include "render/internal.h"
#include "render/render.h"
#include "render_scenes.h"
#include "state/state.h"

namespace {

// Several tests take a pixel of exactly this value as proof that a hole or slab was painted, so
// whatever lies behind it there must have another colour.
constexpr Color kBlack = 0x000000;

class RenderTest : public ::testing::Test {
 protected:
  // The view reads and writes globals, so what one test leaves behind would change the next. Tests
  // that set no heading, such as the projection ones, rely on the reset to face north.
  void SetUp() override {
    ResetAllState();
    InitRenderSurfaces();
  }
  static Color At(int x, int y) { return picMain.Get(x, y); }
};

// Pixels that differ between two frames of picMain, as a bounding box.
struct Box {
  // Starts inside out, so the first differing pixel sets all four edges through min and max. The
  // edges move together, which is why Empty can look at left and right alone.
  int left = 320, top = 320, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < left; }
};
// Compares rows fromRow up to but not including toRow, so a caller can split a frame between a
// sprite and its shadow. Both pictures must be 320 pixels wide and reach toRow.
Box Difference(const std::vector<Color>& a, const std::vector<Color>& b, int fromRow, int toRow) {
  Box box;
  for (int y = fromRow; y < toRow; ++y)
    for (int x = 0; x < 320; ++x)
      if (a[static_cast<size_t>(y) * 320 + x] != b[static_cast<size_t>(y) * 320 + x]) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

TEST_F(RenderTest, ProjectionAtTheStartOfAGame) {
  mdlTazu.CameraPos = WorldPoint{16, 16, 0};
  struct Case {
    // The third case traced: the point is 16 above, 16 left of and 32 ahead of the eye. Depth 32
    // scales by 64 / (64 + 32) = 2/3, giving 32/3 and -32/3, which land on pixels 267 and 53.
    int16_t h, y, z;
    double vertical, lateral, depth;
    int px, py;
  } cases[] = {
      {0, 0, 0, -16, -16, 0, 0, 0},
      {0, 32, 0, -16, 16, 0, 320, 0},
      {32, 0, 32, 32.0 / 3, -32.0 / 3, 32, 53, 267},
  };
  for (const Case& c : cases) {
    const ProjectedPoint p = ProjectPoint(c.h, c.y, c.z);
    EXPECT_NEAR(p.vertical, c.vertical, 1e-12);
    EXPECT_NEAR(p.lateral, c.lateral, 1e-12);
    EXPECT_NEAR(p.depth, c.depth, 1e-12);
    // One projected unit is 10 pixels about the centre at 160, so -16 and 16 are the edges of the
    // view, pixels 0 and 320.
    EXPECT_EQ(std::nearbyint(p.lateral * 10) + 160, c.px);
    EXPECT_EQ(std::nearbyint(p.vertical * 10) + 160, c.py);
  }
}

TEST_F(RenderTest, PerspectiveCases) {
  // The values follow v * 64 / (depth + 64) with the divisor held at 2 or more: 8 * 64 / 80 = 6.4,
  // while depths -64, -63 and -62 all give 3 * 64 / 2 = 96. Without that floor, depth -64 would
  // divide by zero.
  struct Case {
    double v, depth, expected;
  } cases[] = {{3, -64, 96},   {3, -63, 96}, {3, -62, 96}, {8, 16, 6.4},
               {240, 16, 192}, {5, 0, 5},    {5, 64, 2.5}};
  for (const Case& c : cases) EXPECT_NEAR(Perspective(c.v, c.depth, 32), c.expected, 1e-12);
  // The cosine of 90 degrees must come out as this small positive residue, not zero. A cosine
  // taken with pi at full double precision gives about 6e-17, which the tolerance rejects.
  EXPECT_NEAR(CosDeg(90), 1.6e-15, 1e-15);
  EXPECT_GT(CosDeg(90), 0);
}

TEST_F(RenderTest, CoordinateDifferencesRoundHalfToEven) {
  // At depth 0 a world unit is one projected unit, so lateral is the rounded dy.
  struct Case {
    double eyeY, lateral;
  } cases[] = {{-0.5, 0}, {-1.5, 2}, {2.5, -2}, {-2.5, 2}, {0.4, 0}};
  // An eye at 2.5 gives a difference of -2.5, which goes to -2 where rounding away from zero would
  // give -3. An eye at -1.5 gives 1.5, which goes up to 2.
  for (const Case& c : cases) {
    mdlTazu.CameraPos = WorldPoint{0, c.eyeY, 0};
    EXPECT_EQ(ProjectPoint(0, 0, 0).lateral, c.lateral) << c.eyeY;
  }
}

TEST_F(RenderTest, FacingEastTheCellAheadIsStraightAhead) {
  mdlTazu.Heading = 90;
  mdlTazu.CameraPos = WorldPoint{16, 0, 16};
  const ProjectedPoint p = ProjectPoint(16, 32, 16);
  // The point is 32 to the side in world terms, and the cosine of 90 degrees is not quite zero: 32
  // * 1.6e-15 * 2/3 is about 3.4e-14, hence a tolerance instead of an exact zero.
  EXPECT_NEAR(p.lateral, 0, 1e-13);
  EXPECT_NEAR(p.depth, 32, 1e-12);
}

TEST_F(RenderTest, WallColourOnEachFloorAndInTheTrapRoom) {
  // Brightness follows 127 + 128 * |cos| for one kind of side and |sin| for the other: at 45
  // degrees 127 + 90.5 rounds to 218 for both, at 22.5 it is 245. Floors 0, 1 and 2 put it in the
  // low, middle and high byte; floor 3 puts half of it in all three, so 218 becomes 0x6D.
  struct Case {
    int16_t floor;
    float heading;
    int16_t side;
    int32_t color;
  } cases[] = {
      {0, 0, kTrue, 0x0000FF},   {0, 0, kFalse, 0x00007F},  {1, 0, kTrue, 0x00FF00},
      {1, 0, kFalse, 0x007F00},  {2, 0, kTrue, 0xFF0000},   {2, 90, kTrue, 0x7F0000},
      {2, 90, kFalse, 0xFF0000}, {0, 45, kTrue, 218},       {0, 45, kFalse, 218},
      {1, 45, kTrue, 218 << 8},  {3, 0, kTrue, 0x808080},   {3, 0, kFalse, 0x404040},
      {3, 45, kTrue, 0x6D6D6D},  {0, 180, kTrue, 0x0000FF}, {0, 22.5f, kTrue, 245},
  };
  for (const Case& c : cases) {
    mdlTazu.PlayerCell.floor = c.floor;
    mdlTazu.Heading = c.heading;
    EXPECT_EQ(WallColor(c.side), c.color) << c.floor << " " << c.heading << " " << c.side;
  }
}

// Rows [blackFrom, blackTo) of column 160 black, the rest untouched.
void ExpectBand(int blackFrom, int blackTo, int frame) {
  // An empty range such as 0 to 0 asks for no black at all, as on the last frame of a climb. The
  // ASSERT leaves only this helper, so the caller goes on with its next frame.
  for (int y = 0; y < 320; ++y) {
    const bool black = y >= blackFrom && y < blackTo;
    ASSERT_EQ(picMain.Get(160, y) == kBlack, black) << "frame " << frame << " row " << y;
  }
}

TEST_F(RenderTest, SlabBandOnEveryFrameOfAClimb) {
  HandMaze(3, 3, 3);
  struct Case {
    bool up;
    // The edge moves 40 pixels a frame. Going up, black covers rows 0 to 40n for frames 1 to 4,
    // then rows 40n to 320 for frames 5 to 7; going down is the mirror image, so frame 5 ends at
    // 320 - 200 = 120.
    int frame, from, to;
  } cases[] = {
      {true, 1, 0, 40},     {true, 2, 0, 80},     {true, 3, 0, 120},    {true, 4, 0, 160},
      {true, 5, 200, 320},  {true, 6, 240, 320},  {true, 7, 280, 320},  {true, 8, 0, 0},
      {false, 1, 280, 320}, {false, 2, 240, 320}, {false, 3, 200, 320}, {false, 4, 160, 320},
      {false, 5, 0, 120},   {false, 6, 0, 80},    {false, 7, 0, 40},    {false, 8, 0, 0},
  };
  for (const Case& c : cases) {
    // The slab is drawn alone on white instead of through RenderView, so no other black can enter
    // the column. The frame sets the eye, the window follows from it, and the grid points are
    // filled before drawing.
    ClimbFrame(Cell{1, 1, 1}, 0, c.up, c.frame);
    const ViewWindow w = CurrentWindow();
    FillGridPoints(w);
    std::fill(picMain.Pixels.begin(), picMain.Pixels.end(), 0xFFFFFF);
    DrawSlab(w.col0, w.row0);
    ExpectBand(c.from, c.to, c.up ? c.frame : -c.frame);
  }
}

TEST_F(RenderTest, BackdropStretchesIntoFourPixelBands) {
  HandMaze(0, 0, 0);  // nothing to paint over the backdrop
  RestAt(Cell{0, 0, 0}, 0);
  RenderView();
  for (int y = 0; y < 12; ++y) EXPECT_EQ(At(7, y), 0x007F7Fu) << y;
  for (int y = 132; y < 184; ++y) EXPECT_EQ(At(300, y), 0x7F7F7Fu) << y;
  const Surface& form = frmMain;
  // Each form pixel covers a 4x4 block, so 80 form rows fill 320. The step of 13 shares no factor
  // with 4, so the samples fall on all four columns of a block.
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; x += 13) ASSERT_EQ(At(x, y), form.Get(x / 4, y / 4)) << x << "," << y;
}

TEST_F(RenderTest, OwnCellSideWallsMeetTheViewEdges) {
  HandMaze(3, 3, 3);
  RestAt(Cell{0, 1, 1}, 0);
  RenderView();
  // The window begins six cells before the player, so the player's own cell has its corners at
  // indices 6 and 7 on both axes.
  const auto& grid = mdlTazu.GridPoints;
  EXPECT_NEAR(grid(0, 6, 6).lateral, -16, 1e-12);  // near west corner: pixel x = 0
  EXPECT_NEAR(grid(0, 7, 6).lateral, 16, 1e-12);   // near east corner: pixel x = 320
  EXPECT_NEAR(grid(0, 6, 7).lateral, -32.0 / 3, 1e-12);
  EXPECT_NEAR(grid(0, 6, 7).depth, 32, 1e-12);
  // The pairs 52/53 and 266/267 pin both edges of the far wall: it covers pixels 53 to 266, and
  // the side walls take over right beside it. The last two probes check that the side walls reach
  // almost to the corners of the picture.
  struct Probe {
    int x, y;
    Color c;
  } probes[] = {{0, 160, 0x7F},   {52, 160, 0x7F},  {53, 160, 0xFF}, {266, 160, 0xFF},
                {267, 160, 0x7F}, {319, 160, 0x7F}, {0, 1, 0x7F},    {319, 318, 0x7F}};
  for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.c) << p.x << "," << p.y;
}

// A corridor north from (1, 0) on floor 0 of a closed 3x6 maze.
void Corridor() {
  HandMaze(3, 3, 6);
  // Five openings join the six rows; the last row keeps its north wall, which closes the corridor.
  for (int16_t r = 0; r < 5; ++r) OpenPassage(Cell{0, 1, r}, kDirNorth);
}

TEST_F(RenderTest, ItemsAheadShrinkWithDepthAndKeepTheirShadows) {
  struct Case {
    int16_t ahead;
    // An item stands mid-cell, at depth 16, 48 or 80, and its size is 240 * 64 / (64 + depth):
    // 192, 137 and 107. It is centred with halves rounded to even, so (320 - 137) / 2 = 91.5
    // becomes 92 but (320 - 107) / 2 = 106.5 becomes 106.
    int size, pos;
    int shadow[4];  // left, top, right, bottom
  } cases[] = {
      {0, 192, 64, {96, 284, 224, 292}},
      {1, 137, 92, {114, 249, 206, 254}},
      {2, 107, 106, {124, 229, 196, 233}},
  };
  for (const Case& c : cases) {
    Corridor();
    RestAt(Cell{0, 1, 0}, 0);
    RenderView();
    const std::vector<Color> empty = picMain.Pixels;
    mdlTazu.Contents(0, 1, c.ahead) = 1;  // the chest fills its whole chip
    RenderView();
    // The sprite ends above the shadow's top row, so cutting the frame there measures each without
    // the other.
    const Box sprite = Difference(empty, picMain.Pixels, 0, c.shadow[1]);
    EXPECT_EQ(sprite.left, c.pos);
    EXPECT_EQ(sprite.top, c.pos);
    EXPECT_EQ(sprite.right, c.pos + c.size - 1);
    EXPECT_EQ(sprite.bottom, c.pos + c.size - 1);
    const Box shadow = Difference(empty, picMain.Pixels, c.shadow[1], 320);
    // The shadow must stay inside its bounds, right and bottom exclusive, but may stop a pixel or
    // two short of the left and right ones.
    EXPECT_GE(shadow.left, c.shadow[0]);
    EXPECT_GE(shadow.top, c.shadow[1]);
    EXPECT_LT(shadow.right, c.shadow[2]);
    EXPECT_LT(shadow.bottom, c.shadow[3]);
    EXPECT_LE(shadow.left, c.shadow[0] + 2);
    EXPECT_GE(shadow.right, c.shadow[2] - 3);
    EXPECT_EQ(At(160, (c.shadow[1] + c.shadow[3]) / 2), 0xA0C0C0u);
  }
}

TEST_F(RenderTest, ItemAtTheLeftEdgeIsDrawnAndAtTheRightEdgeIsNot) {
  // An open floor: the item one row ahead sits 28 units to the side, at
  // depth 48, so its lateral is exactly -16 or +16.
  struct Case {
    int16_t col;
    double eyeY;
    bool drawn;
  } cases[] = {{2, 76, true}, {0, 20, false}};
  for (const Case& c : cases) {
    HandMaze(3, 4, 6);
    for (int16_t col = 0; col < 4; ++col)
      for (int16_t row = 0; row < 6; ++row) {
        OpenPassage(Cell{0, col, row}, kDirWest);
        OpenPassage(Cell{0, col, row}, kDirSouth);
      }
    mdlTazu.PlayerCell = Cell{0, c.col, 1};
    // The eye is set by hand because it must stand off centre. The item's cell is centred at 48,
    // so an eye at 76 sees it 28 to the left and one at 20 sees it 28 to the right; 28 * 64 / 112
    // = 16. The left edge counts as in view, the right edge does not.
    mdlTazu.CameraPos = WorldPoint{16, c.eyeY, 32};
    RenderView();
    const std::vector<Color> empty = picMain.Pixels;
    mdlTazu.Contents(0, 1, 2) = 3;
    RenderView();
    EXPECT_EQ(!Difference(empty, picMain.Pixels, 0, 320).Empty(), c.drawn) << c.col;
  }
}

TEST_F(RenderTest, SpritesChangeOnlyThePixelsUnderTheirMask) {
  HandMaze(3, 3, 3);
  RestAt(Cell{0, 1, 0}, 0);
  const ViewWindow w = CurrentWindow();
  FillGridPoints(w);
  // Several backgrounds are needed because one can hide a wrong copy: on black alone, a copy that
  // ORs the picture into the background would pass.
  const Color backgrounds[] = {0xFFFFFF, 0x000000, 0x123456, 0x0000FF};
  for (int32_t item = 1; item <= 4; ++item) {
    mdlTazu.Contents(0, 1, 0) = item;
    // Item points are worked out from Contents, so they are filled again after each change of item
    // and before DrawItem.
    FillItemPoints(w);
    for (Color back : backgrounds) {
      std::fill(picMain.Pixels.begin(), picMain.Pixels.end(), back);
      DrawItem(0, 1, 0, 6, 6);
      // At size 192 every chip pixel is an 8x8 block from (64, 64).
      for (int y = 64; y < 256; ++y)
        for (int x = 64; x < 256; ++x) {
          // The chips lie side by side, 24 pixels wide, with the masks in rows 0 to 23 and the
          // pictures 24 rows below. For item 2, screen pixel (72, 64) reads the mask at (25, 0)
          // and, where that is black, the picture at (25, 24).
          const int cx = 24 * (item - 1) + (x - 64) / 8, cy = (y - 64) / 8;
          const bool opaque = picChip.Get(cx, cy) == kBlack;
          const Color expected = opaque ? picChip.Get(cx, cy + 24) : back;
          ASSERT_EQ(At(x, y), expected) << item << " " << x << "," << y;
        }
      // Stops at row 284, where the shadow of an item of this size begins.
      for (int y = 0; y < 284; ++y)
        for (int x = 0; x < 320; ++x)
          if (x < 64 || x >= 256 || y < 64 || y >= 256) {
            ASSERT_EQ(At(x, y), back);
          }
    }
  }
  // The chest's keyhole: chip pixels (8..11, 14..15) and (9..10, 16..17).
  mdlTazu.Contents(0, 1, 0) = 1;
  FillItemPoints(w);
  std::fill(picMain.Pixels.begin(), picMain.Pixels.end(), 0xFFFFFF);
  DrawItem(0, 1, 0, 6, 6);
  for (int y = 64 + 14 * 8; y < 64 + 16 * 8; ++y)
    for (int x = 64 + 8 * 8; x < 64 + 12 * 8; ++x) ASSERT_EQ(At(x, y), kBlack);
  for (int y = 64 + 16 * 8; y < 64 + 18 * 8; ++y)
    for (int x = 64 + 9 * 8; x < 64 + 11 * 8; ++x) ASSERT_EQ(At(x, y), kBlack);
  // Chip pixels (7, 15) and (8, 16) lie just outside the keyhole, beside its wide part and its
  // narrow part, so a plain rectangle would fail here.
  EXPECT_NE(At(64 + 7 * 8, 64 + 15 * 8), kBlack);
  EXPECT_NE(At(64 + 8 * 8, 64 + 16 * 8), kBlack);
}

TEST_F(RenderTest, TrapRoomFacingNorth) {
  struct Probe {
    int x, y;
    int32_t color;  // -1: the backdrop shows
  };
  struct Case {
    int16_t hole;
    std::vector<Probe> probes;
  } cases[] = {
      {0,
       {{160, 160, 0x808080},
        {53, 53, 0x808080},
        {266, 266, 0x808080},
        {52, 160, 0x404040},
        {267, 160, 0x404040},
        {0, 100, 0x404040},
        {319, 200, 0x404040},
        {160, 20, 0},
        {2, 1, 0},
        {317, 1, 0},
        {160, 52, 0},
        {160, 300, -1},
        {160, 267, -1}}},
      {1,
       {{160, 160, 0x808080},
        {53, 53, 0x808080},
        {266, 266, 0x808080},
        {52, 160, 0x404040},
        {267, 160, 0x404040},
        {160, 300, 0},
        {160, 267, 0},
        {2, 318, 0},
        {160, 20, -1},
        {160, 52, -1}}},
  };
  for (const Case& c : cases) {
    HandMaze(3, 5, 5);
    RestAt(Cell{3, 2, 2}, 0);
    mdlTazu.TrapHoleLevel = c.hole;
    RenderView();
    // The trap room is a single cell, so two corners along this axis are enough, where the maze
    // window has 14.
    EXPECT_EQ(mdlTazu.GridPoints.n1, 2);
    for (const Probe& p : c.probes) {
      const Color expected =
          p.color < 0 ? frmMain.Get(p.x / 4, p.y / 4) : static_cast<Color>(p.color);
      EXPECT_EQ(At(p.x, p.y), expected) << "hole " << c.hole << " at " << p.x << "," << p.y;
    }
  }
  // The hole quads run through these pixel points, in drawing order.
  const auto& g = mdlTazu.GridPoints;
  const int expected[4][2] = {{267, 267}, {320, 320}, {0, 320}, {53, 267}};
  // Pairs of column and row corner, with row 1 the far side: far right, near right, near left, far
  // left. The first index of g is 1 for the floor, which is why the far points lie at row 267,
  // below the centre.
  const int corner[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    const ProjectedPoint& p = g(1, corner[k][0], corner[k][1]);
    EXPECT_EQ(std::nearbyint(p.lateral * 10) + 160, expected[k][0]);
    EXPECT_EQ(std::nearbyint(p.vertical * 10) + 160, expected[k][1]);
  }
}

TEST_F(RenderTest, DrawOrderFacingNorthPaintsRowsFromTheSidesIn) {
  HandMaze(3, 14, 14);
  RestAt(Cell{0, 6, 6}, 0);
  const ViewWindow w = CurrentWindow();
  FillGridPoints(w);
  const DrawOrderList& order = BuildDrawOrder(w);
  // From column and row 6 the window covers 0 to 12 both ways, so all 13 * 13 cells lie inside the
  // 14x14 maze.
  ASSERT_EQ(order.count, 169);
  const int rowOrder[13] = {0, 12, 1, 11, 2, 10, 3, 9, 4, 8, 5, 7, 6};  // C-6, C+6, ..., C
  int k = 0;
  for (int j = 12; j >= 0; --j)
    for (int i : rowOrder) {
      EXPECT_EQ(order.entries[k].j, j) << k;
      EXPECT_EQ(order.entries[k].i, i) << k;
      ++k;
    }
}

// Far to near by (d, l, g), and cells with all three equal in the order
// they were visited, row by row: at every eye place and turn of a maze.
TEST_F(RenderTest, DrawOrderIsSortedAndKeepsTiesInVisitingOrder) {
  CarveMaze(14, 3, 30);
  int ties = 0;
  for (int16_t c = 0; c < 14; ++c)
    for (int16_t r = 0; r < 14; ++r)
      for (float heading : {0.0f, 90.0f, 180.0f, 270.0f})
        for (int frame = 0; frame <= 3; ++frame) {
          // Frame 0 is the eye at rest and 1 to 3 are steps of a turn. The direction alternates
          // from cell to cell like a chessboard, so both are covered without doubling the run.
          if (frame == 0) RestAt(Cell{1, c, r}, heading);
          else TurnFrame(Cell{1, c, r}, heading, (c + r) % 2 == 0, frame);
          const ViewWindow w = CurrentWindow();
          FillGridPoints(w);
          const DrawOrderList& order = BuildDrawOrder(w);
          int inMaze = 0;
          for (int j = 0; j < 13; ++j)
            for (int i = 0; i < 13; ++i)
              inMaze += InMaze(Cell{1, static_cast<int16_t>(w.col0 + i),
                                    static_cast<int16_t>(w.row0 + j)}) != 0;
          ASSERT_EQ(order.count, inMaze);
          for (int k = 1; k < order.count; ++k) {
            const DrawOrderEntry& a = order.entries[k - 1];
            const DrawOrderEntry& b = order.entries[k];
            // Arrays compare element by element, so l matters only when d is equal, and g only
            // when both are.
            const std::array<int32_t, 3> ka{a.d, a.l, a.g}, kb{b.d, b.l, b.g};
            ASSERT_GE(ka, kb) << c << "," << r << " " << heading << " " << frame << " at " << k;
            if (ka != kb) continue;
            ++ties;
            // The window is visited row by row, which makes j * 13 + i a cell's place in that
            // order. A sort that does not keep equal entries in order would break this.
            ASSERT_LT(a.j * 13 + a.i, b.j * 13 + b.i) << c << "," << r << " " << heading << k;
          }
        }
  // Guards the check above: if hardly any ties came up, it would pass without having tested
  // anything.
  EXPECT_GT(ties, 1000);
}

TEST_F(RenderTest, AtTheStartOfAGameOnlyMazeCellsAreListed) {
  HandMaze(3, 10, 10);
  RestAt(Cell{0, 0, 0}, 0);
  const ViewWindow w = CurrentWindow();
  EXPECT_EQ(w.col0, -6);
  EXPECT_EQ(w.row0, -6);
  FillGridPoints(w);
  const DrawOrderList& order = BuildDrawOrder(w);
  // From the corner cell the window runs from -6 to 6, and only indices 6 to 12 fall inside the
  // maze on each axis: 7 * 7 = 49.
  ASSERT_EQ(order.count, 49);
  for (int k = 0; k < order.count; ++k) {
    EXPECT_GE(order.entries[k].i, 6);
    EXPECT_GE(order.entries[k].j, 6);
  }
  EXPECT_EQ(ChooseWestSlot(), 0);
}

TEST_F(RenderTest, SlotsAtTheRestHeadings) {
  HandMaze(3, 14, 14);
  struct Case {
    float heading;
    int16_t west, item, itemWithCorner;
  } cases[] = {{0, 0, 0, 1}, {90, 1, 0, 1}, {180, 1, 2, 1}, {270, 0, 2, 1}};
  for (const Case& c : cases) {
    RestAt(Cell{0, 7, 7}, c.heading);
    const ViewWindow w = CurrentWindow();
    FillGridPoints(w);
    // The player at (7, 7) puts the window's start at (1, 1), so this maze cell is window cell (0,
    // 0). An item there moves the item slot to 1 at each of the four headings.
    mdlTazu.Contents(0, 1, 1) = 0;
    FillItemPoints(w);
    EXPECT_EQ(ChooseWestSlot(), c.west) << c.heading;
    EXPECT_EQ(ChooseItemSlot(), c.item) << c.heading;
    mdlTazu.Contents(0, 1, 1) = 2;  // window cell (0, 0)
    FillItemPoints(w);
    EXPECT_EQ(ChooseItemSlot(), c.itemWithCorner) << c.heading;
  }
}

TEST_F(RenderTest, HolesFromStairwellsAndTraps) {
  // Probes in the cell one ahead: its ceiling square covers (160, 70), its
  // floor square (160, 250).
  struct Case {
    // An opening up or code 5 or 7 shows as a ceiling hole, an opening down or code 10 as a floor
    // hole, except that code 10 on floor 2 opens nothing.
    int16_t floor;
    int32_t code;
    bool bitHere, bitBelow;
    bool ceiling, floorHole;
  } cases[] = {
      {0, 0, false, false, false, false},  {1, 0, true, false, true, false},
      {1, 0, false, true, false, true},    {0, 5, false, false, true, false},
      {0, 10, false, false, false, true},  {1, 10, false, false, false, true},
      {2, 10, false, false, false, false}, {2, 7, false, false, true, false},
  };
  for (const Case& c : cases) {
    HandMaze(3, 3, 3);
    // Without this passage the wall between the cells would hide the probed one. Its ceiling spans
    // rows 53 to 80 and its floor rows 240 to 267 on screen, so rows 70 and 250 fall within them.
    OpenPassage(Cell{c.floor, 1, 0}, kDirNorth);
    mdlTazu.Contents(c.floor, 1, 1) = c.code;
    if (c.bitHere) OpenPassage(Cell{c.floor, 1, 1}, kDirUp);
    if (c.bitBelow) OpenPassage(Cell{c.floor, 1, 1}, kDirDown);
    RestAt(Cell{c.floor, 1, 0}, 0);
    RenderView();
    EXPECT_EQ(At(160, 70) == kBlack, c.ceiling) << c.floor << " " << c.code;
    EXPECT_EQ(At(160, 250) == kBlack, c.floorHole) << c.floor << " " << c.code;
  }
}

TEST_F(RenderTest, BoundaryWallsOnTheLastColumnAndRow) {
  // Facing north in the top-right corner cell of an open floor: the east
  // wall and the north wall ahead are the outer walls.
  HandMaze(3, 3, 3);
  // One cell's west wall is its neighbour's east wall, so opening west and south throughout clears
  // the inside and leaves the outer north and east walls standing.
  for (int16_t col = 0; col < 3; ++col)
    for (int16_t row = 0; row < 3; ++row) {
      OpenPassage(Cell{0, col, row}, kDirWest);
      OpenPassage(Cell{0, col, row}, kDirSouth);
    }
  RestAt(Cell{0, 2, 2}, 0);
  RenderView();
  EXPECT_EQ(At(160, 160), 0x0000FFu);  // north wall face-on
  EXPECT_EQ(At(300, 160), 0x00007Fu);  // east wall edge-on
  EXPECT_NE(At(20, 160), 0x00007Fu);   // no west wall: the open floor beyond
}

// Every frame of every turn at every heading draws without faults, and the
// grid is rebuilt with the full window.
TEST_F(RenderTest, TurnsAndStepsRenderAtEveryHeading) {
  CarveMaze(14, 7, 30);
  // Spreads codes 0 to 14 over the floors, so the frames meet empty cells, items and hole codes
  // together: cell (6, 7) on floor 1 gets (42 + 21 + 1) % 15 = 4.
  for (int16_t f = 0; f < 3; ++f)
    for (int16_t c = 0; c < 14; ++c)
      for (int16_t r = 0; r < 14; ++r) mdlTazu.Contents(f, c, r) = (c * 7 + r * 3 + f) % 15;
  for (float heading : {0.0f, 90.0f, 180.0f, 270.0f})
    for (bool right : {false, true})
      for (int frame = 1; frame <= 4; ++frame) {
        TurnFrame(Cell{1, 6, 7}, heading, right, frame);
        RenderView();
        // Thirteen cells across need 14 corner lines.
        ASSERT_EQ(mdlTazu.GridPoints.n1, 14);
      }
}

}  // namespace
