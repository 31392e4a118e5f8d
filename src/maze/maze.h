// mdlMake: the maze grid, its cell helpers and the generator.
#pragma once
#include <cstdint>

#include "state/state.h"

// Direction codes: 0 up, 1 down, 2 west (col-1), 3 east, 4 south (row-1), 5 north.
int16_t InMaze(const Cell& cell);
Cell StepCell(const Cell& cell, int16_t dir);
int16_t OppositeDir(int16_t dir);
void CarvePassage(const Cell& cell, int16_t dir);
int16_t IsUnvisited(const Cell& cell);

void MakeMaze(int16_t floors, int16_t width, int16_t depth, int16_t startFloor,
              int16_t startCol, int16_t startRow);
// 0 when no direction is possible, otherwise the chosen direction + 1.
int16_t PickDirection(const Cell& cell, int16_t extending);
