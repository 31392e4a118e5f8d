// A headless driver for the game, shared by the fuzz target and the soak:
// a fake clock, key and tick wrappers that check the game's invariants, and
// a player that follows routes through the maze.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window.h"
#include "state/state.h"

namespace harness {

// Opens the headless game once and installs the fake clock.
bool Open(std::string* error);
// Back to the window's opening state, with a fixed maze seed and the clock
// at second 0.
void NewRun(uint32_t seed);

// The fake wall clock: second of the minute, 0..59.
void AdvanceClock(int seconds);
int16_t ClockNow();
// Makes every Tick move the clock on a second each ticksPerSecond ticks
// (0: only AdvanceClock moves it).
void SetClockRate(int ticksPerSecond);

// An extra check run after every Down, Up and Tick below (nullptr: none).
void SetExtraCheck(std::string (*check)());

// Key events and ticks. Each returns an empty string, or a description of
// the first broken invariant.
std::string Down(int16_t key, int16_t shift);
std::string Up();
std::string Tick();

// Invariants of the state as it stands; the route is checked when asked.
std::string CheckState(bool checkRoute);
// Why SolutionPath is not a route from PlayerCell to the goal, or "".
std::string RouteProblem();
// The bounds of the 16-bit counters between two ticks: the clock counts at
// most one second and stops at 32767, the score moves only by the game's
// own amounts and never wraps.
std::string CheckCounters(int16_t scoreBefore, int16_t secondsBefore, int16_t goalShownBefore,
                          int16_t playingBefore);

// The key (and shift) that performs the first step of a route digit from
// the current heading: a turn if the player faces the wrong way.
void KeyForDigit(char digit, int16_t* key, int16_t* shift);
// Plays one action: presses the key, ticks until the action is over (at
// most maxTicks), releases it. *ticks counts the ticks run.
std::string Act(int16_t key, int16_t shift, int maxTicks, long* ticks);
// Through handlers as the window would call them (wrapped by a recorder,
// say): the key down, a tick, the key up, and ticks to make `ticks` in all.
void PressThrough(const GameHandlers& handlers, int16_t key, int16_t shift, int ticks);
// Follows a route digit, turning first as needed.
std::string Follow(char digit, long* ticks);
// A shortest route through open passages from the player's cell to target,
// as direction digits ("" when already there or unreachable).
std::string RouteTo(const Cell& target);

// Totals since Open.
struct Totals {
  long ticks = 0;
  long actionsCompleted = 0;
  long gamesStarted = 0;
  long goals = 0;
  long trapFalls = 0;
};
const Totals& Counts();

}  // namespace harness
