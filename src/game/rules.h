// The dungeon's contents and rules: placement, passability, arrival events,
// the solution path and hints.
#pragma once
#include <cstdint>

#include "state/state.h"

void PlaceContents();
int16_t CanMove(int16_t dir);
void ArrivalEvent();
void RecordMove(const int16_t& action);
void UseHint();
