// The game's codes, named once: actions, directions and their route digits,
// passage bits, content codes and the trap room's floor. The record keeps
// them as plain 16- and 32-bit integers, so dumps and recordings read the
// numbers; these names are for the code that reads and writes them.
#pragma once
#include <cstdint>

// HeldCommand and Action.
constexpr int16_t kActNone = 0;
constexpr int16_t kActClimbUp = 1;
constexpr int16_t kActClimbDown = 2;
constexpr int16_t kActTurnLeft = 3;
constexpr int16_t kActTurnRight = 4;
constexpr int16_t kActStepForward = 5;
constexpr int16_t kActStepBack = 6;

inline bool IsClimb(int32_t action) { return action == kActClimbUp || action == kActClimbDown; }
inline bool IsStep(int32_t action) { return action == kActStepForward || action == kActStepBack; }

// Directions. The odd ones lead to a higher index, so the opposite of d is
// (-1)^d + d: its even/odd partner.
constexpr int16_t kDirUp = 0;     // floor - 1
constexpr int16_t kDirDown = 1;   // floor + 1
constexpr int16_t kDirWest = 2;   // col - 1
constexpr int16_t kDirEast = 3;   // col + 1
constexpr int16_t kDirSouth = 4;  // row - 1
constexpr int16_t kDirNorth = 5;  // row + 1
constexpr int16_t kDirCount = 6;

inline bool IsDirection(int32_t dir) { return dir >= kDirUp && dir < kDirCount; }

inline int16_t OppositeDir(int16_t dir) {
  // Neither branch can leave the 16-bit range.
  return static_cast<int16_t>(dir % 2 == 0 ? dir + 1 : dir - 1);
}

// A climb's direction: up for kActClimbUp, down for kActClimbDown.
inline int16_t ClimbDir(int16_t action) { return static_cast<int16_t>(action - kActClimbUp); }

// SolutionPath holds one digit '0'..'5' a direction.
inline char DirDigit(int16_t dir) { return static_cast<char>('0' + dir); }
// The direction of a route digit; outside 0..5 for any other character.
inline int16_t DigitDir(char digit) { return static_cast<int16_t>(digit - '0'); }

// Passage bits of a Maze byte. Each cell holds only the passages towards the
// lower index (its ceiling, west and south sides); a passage down, east or
// north is the neighbour's bit.
constexpr uint8_t kOpenUp = 1;
constexpr uint8_t kOpenWest = 2;
constexpr uint8_t kOpenSouth = 4;
constexpr uint8_t kAllOpen = kOpenUp | kOpenWest | kOpenSouth;

// The bit of a passage in direction dir, which must be 0..5, in whichever
// cell holds it.
inline uint8_t PassageBit(int16_t dir) { return static_cast<uint8_t>(1 << (dir / 2)); }
// Whether that cell is the neighbour across the passage rather than the cell.
inline bool NeighbourHoldsPassage(int16_t dir) { return dir % 2 == 1; }

// Content codes: trap kind * 5 + item.
constexpr int32_t kItemNone = 0;
constexpr int32_t kItemGoal = 1;
constexpr int32_t kItemHint = 2;
constexpr int32_t kItemPoints = 3;
constexpr int32_t kItemMark = 4;
constexpr int32_t kTrapNone = 0;
constexpr int32_t kTrapCeiling = 1;    // a false hole in the ceiling
constexpr int32_t kTrapFloorHole = 2;  // a false hole in the floor
constexpr int32_t kKindStride = 5;

inline int32_t ContentCode(int32_t trap, int32_t item) { return trap * kKindStride + item; }
// The item of a content code, 0..4 whatever the code.
inline int32_t ItemOf(int32_t code) { return ((code % kKindStride) + kKindStride) % kKindStride; }
// The trap kind, the code divided by 5 with the remainder dropped.
inline int32_t TrapOf(int32_t code) { return code / kKindStride; }

// PlayerCell.floor in the trap room, below every real floor.
constexpr int16_t kTrapRoomFloor = 3;
