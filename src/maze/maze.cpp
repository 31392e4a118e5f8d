// Placeholder definitions; replaced by the generator.
#include "maze/maze.h"
int16_t InMaze(const Cell&) { return 0; }
Cell StepCell(const Cell& c, int16_t) { return c; }
int16_t OppositeDir(int16_t d) { return d; }
void CarvePassage(const Cell&, int16_t) {}
int16_t IsUnvisited(const Cell&) { return 0; }
void MakeMaze(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
int16_t PickDirection(const Cell&, int16_t) { return 0; }
