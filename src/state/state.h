// The game state: one record of module-level fields that every subsystem
// reads and writes directly. The maze data belongs with the generator
// (mdlMake), the play state with the rest of the game (mdlTazu).
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "state/codes.h"

// Flags are 16-bit: -1 true, 0 false.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

struct Cell {
  int16_t floor = 0, col = 0, row = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A world point (height, y, z) in world units.
struct WorldPoint {
  double height = 0, y = 0, z = 0;
};

// Offsets below and right of the view centre in projected units (10 px),
// and the depth in front of the eye in world units.
struct ProjectedPoint {
  double vertical = 0, lateral = 0, depth = 0;
};

// A zero-based three-dimensional array indexed (a, b, c), e.g. (floor, col,
// row). Empty until Create; every access is bounds-checked, because an
// out-of-range read would be a silent fault in a game that reports none.
template <typename T>
struct Array3 {
  int32_t n0 = 0, n1 = 0, n2 = 0;
  std::vector<T> data;

  void Create(int32_t a, int32_t b, int32_t c) {
    n0 = a > 0 ? a : 0;
    n1 = b > 0 ? b : 0;
    n2 = c > 0 ? c : 0;
    data.assign(static_cast<size_t>(n0) * n1 * n2, T{});
  }
  void Release() {
    n0 = n1 = n2 = 0;
    data.clear();
    data.shrink_to_fit();
  }
  bool Allocated() const { return !data.empty(); }
  bool Contains(int32_t a, int32_t b, int32_t c) const {
    return a >= 0 && a < n0 && b >= 0 && b < n1 && c >= 0 && c < n2;
  }
  T& operator()(int32_t a, int32_t b, int32_t c) { return data[Index(a, b, c)]; }
  const T& operator()(int32_t a, int32_t b, int32_t c) const { return data[Index(a, b, c)]; }

 private:
  size_t Index(int32_t a, int32_t b, int32_t c) const {
    if (!Contains(a, b, c)) {
      std::fprintf(stderr, "tazu: array index (%d, %d, %d) outside (%d, %d, %d)\n", a, b, c, n0, n1,
                   n2);
      std::abort();
    }
    return (static_cast<size_t>(a) * n1 + b) * n2 + c;
  }
};

// Maze data, declared with the generator. ResetGame leaves all of it alone.
struct MakeModule {
  Cell EndCell;
  Array3<uint8_t> Visited;      // only while MakeMaze runs
  Array3<uint8_t> Maze;         // passage bits kOpenUp, kOpenWest, kOpenSouth
  Array3<uint8_t> WalkVisited;  // only while MakeMaze runs
  int16_t FloorCount = 0;
  int16_t MazeWidth = 0;
  int16_t MazeDepth = 0;
  Cell StartCell;
  std::string SolutionPath;  // route digits (DirDigit) from the player's cell to the goal
};

// Play state, declared with the rest of the game.
struct TazuModule {
  float Heading = 0;
  Array3<ProjectedPoint> GridPoints;  // (level, i, j)
  std::array<std::string, 3> MessageLines;
  WorldPoint Pivot;
  int16_t GoalReached = 0;
  int16_t HeldCommand = 0;  // an action code, kAct*
  int16_t Action = 0;
  int16_t HintPapers = 0;
  int16_t ActionFrames = 0;
  Array3<int32_t> Contents;  // content codes: ContentCode(trap kind, item)
  Cell PlayerCell;
  WorldPoint CameraPos;
  int16_t TrapReturnFloor = 0;
  int16_t Playing = 0;
  int16_t Score = 0;
  int16_t TitleShown = 0;
  int16_t GoalShown = 0;
  int16_t Difficulty = 0;
  WorldPoint ActionStartPos;
  int16_t ElapsedSeconds = 0;
  int16_t TrapTransit = 0;
  int16_t TrapHoleLevel = 0;
};

extern MakeModule mdlMake;
extern TazuModule mdlTazu;
// Second of the minute last seen by the clock; belongs to the window.
extern int16_t LastSecond;

// Every field back to its value at the window's opening (for tests and tools).
void ResetAllState();
