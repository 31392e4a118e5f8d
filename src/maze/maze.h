// mdlMake: the maze grid, its cell helpers and the generator.
#pragma once
#include <cstdint>

#include "state/codes.h"
#include "state/state.h"

int16_t InMaze(const Cell& cell);
// The neighbour in direction dir (state/codes.h); the cell itself for a code outside 0..5.
Cell StepCell(const Cell& cell, int16_t dir);
// The cell whose Maze byte holds the passage from cell in direction dir.
Cell PassageOwner(const Cell& cell, int16_t dir);
// Whether the passage's bit is set in the byte that holds it; false when that
// cell is off the grid. Only that byte is read, so a bit on the grid's low
// edge counts.
bool PassageBitSet(const Cell& cell, int16_t dir);
void CarvePassage(const Cell& cell, int16_t dir);
int16_t IsUnvisited(const Cell& cell);

void MakeMaze(int16_t floors, int16_t width, int16_t depth, int16_t startFloor, int16_t startCol,
              int16_t startRow);
// 0 when no direction is possible, otherwise the chosen direction + 1.
int16_t PickDirection(const Cell& cell, int16_t extending);
