// The clock the game counts seconds by.
#pragma once
#include <cstdint>

// Second of the minute of the local wall clock, 0..59, unless replaced.
int16_t ClockSecond();
void SetClockSource(int16_t (*source)());  // nullptr restores the wall clock
// The wall clock itself, whatever the source.
int16_t WallClockSecond();
// Stand-ins for the wall clock's second and the seeds taken from the clock,
// for a tool that plays one session in the real window twice alike;
// nullptr restores the real ones.
void SetWallClock(int16_t (*second)(), uint32_t (*seed)());
