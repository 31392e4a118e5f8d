// Hand-made mazes and camera placements for the renderer's tests, tool and
// benchmark, independent of the generator's randomness.
#pragma once
#include <cstdint>
#include <string>

#include "state/state.h"

// Surfaces sized and the built-in images loaded (once per process for the
// platform, every call for the images).
void InitRenderSurfaces();

// A closed maze: every wall standing, no contents.
void HandMaze(int16_t floors, int16_t width, int16_t depth);
// A perfect maze on every floor from a seeded depth-first walk, with about
// extraPercent of the remaining inner walls knocked out and a few stairwells.
void CarveMaze(int16_t width, uint32_t seed, int extraPercent);
// Opens the passage from cell towards direction dir (2 west, 3 east, 4 south, 5 north, 0 up).
void OpenPassage(const Cell& cell, int16_t dir);

// The eye at rest in cell, looking along heading (a multiple of 90).
void RestAt(const Cell& cell, float heading);
// The eye on frame 1..4 of a quarter turn that starts at rest in cell.
void TurnFrame(const Cell& cell, float startHeading, bool right, int frame);
// The eye on frame 1..8 of a climb from cell (floor changes at frame 5).
void ClimbFrame(const Cell& cell, float heading, bool up, int frame);

// A few real scenes (start of a game, turns at every heading, a climb, a
// corridor with items, the trap room): each is set up, then handed to frame
// with its name, which renders it.
using SceneFrame = void (*)(const std::string& name);
void ForEachScene(SceneFrame frame);
