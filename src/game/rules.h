// The dungeon's contents and rules: placement, passability, the moves and
// the trap fall, arrival events, the solution path and hints. Codes are
// those of state/codes.h.
#pragma once
#include <cstdint>

#include "state/codes.h"
#include "state/state.h"

void PlaceContents();
// Whether the player may leave PlayerCell in direction dir; kFalse off the
// grid (the trap room) and for a code outside 0..5.
int16_t CanMove(int16_t dir);
void ArrivalEvent();
void RecordMove(const int16_t& action);
void UseHint();

// The moves, one frame of the running Action a call. ActionFrames counts
// down from ActionLength to 1 while a move runs; the tick lowers it after
// each frame.
int16_t ActionLength(int16_t action);
// Starts HeldCommand when no action runs; its first frame runs in the same tick.
void StartAction();
// One frame of Action; kFalse when the action was refused on its first
// frame (Action and ActionFrames are 0 again and nothing moved).
int16_t AdvanceAction();

// The rules the frames apply, open to tests and tools:
// A climb's first frame (kActClimbUp or kActClimbDown): out of the trap room
// only the way back in; onto a trap of the climb's kind a fall, which sets
// TrapTransit, TrapHoleLevel and TrapReturnFloor; otherwise a stairwell.
int16_t ClimbAllowed(int16_t action);
// Into the trap room, 100 points poorer.
void FallIntoTrapRoom();
// A sixteenth of a turn, kept in [0, 360).
float TurnedHeading(float heading, bool right);
// The direction a step takes at heading, or -1 off the four rest headings.
int16_t StepDirection(float heading, bool forward);
