// The moves: climbs, turns and steps, one frame at a time, and the fall
// into the trap room. The frame tick calls them and does the drawing.
#include "game/rules.h"
#include "maze/maze.h"
#include "state/codes.h"
#include "state/numbers.h"

namespace {

constexpr int16_t kClimbFrames = 8;
constexpr int16_t kMoveFrames = 4;
// ActionFrames on a climb's fifth frame, which passes through the ceiling or floor.
constexpr int16_t kCrossingFrame = 4;
constexpr int16_t kTrapFallPoints = 100;
constexpr float kTurnStep = 22.5f;   // a sixteenth of a circle a frame
constexpr double kHalfCell = 16;     // the turn's radius
constexpr double kStepPerFrame = 8;  // a quarter cell

static_assert(kTrapCeiling == kActClimbUp && kTrapFloorHole == kActClimbDown,
              "a trap kind is the climb that falls through it");

// Returns false: refused.
bool Refuse() {
  mdlTazu.Action = kActNone;
  mdlTazu.ActionFrames = 0;
  return false;
}

int32_t TrapKindHere() {
  const Cell& p = mdlTazu.PlayerCell;
  if (!mdlTazu.Contents.Contains(p.floor, p.col, p.row)) return kTrapNone;
  return TrapOf(mdlTazu.Contents(p.floor, p.col, p.row));
}

// The fifth frame of a climb passes through the ceiling or floor.
void CrossFloor(int16_t a) {
  TazuModule& t = mdlTazu;
  t.CameraPos.height += 96 - 64 * a;  // +32 up, -32 down
  // The trap room is only ever left back the way in, whatever TrapTransit
  // says; an ordinary climb from the trap room would leave the grid.
  if (t.PlayerCell.floor == kTrapRoomFloor) {
    t.TrapTransit = kFalse;
    t.PlayerCell.floor = t.TrapReturnFloor;
    t.TrapHoleLevel = 0;
  } else if (t.TrapTransit == kFalse) {
    t.PlayerCell.floor = static_cast<int16_t>(t.PlayerCell.floor + 2 * a - 3);  // -1 up, +1 down
  } else {
    FallIntoTrapRoom();
  }
}

bool AdvanceClimb(int16_t a) {
  TazuModule& t = mdlTazu;
  const int16_t n = t.ActionFrames;
  if (n == kClimbFrames && ClimbAllowed(a) == kFalse) return Refuse();
  t.CameraPos.height = (a * 8) + t.CameraPos.height - 12;  // -4 up, +4 down
  if (n == kCrossingFrame) CrossFloor(a);
  return true;
}

void PlacePivot(bool right) {
  TazuModule& t = mdlTazu;
  const float h = t.Heading;
  t.ActionStartPos.y = t.CameraPos.y;
  t.ActionStartPos.z = t.CameraPos.z;
  if (right) {
    t.Pivot.y = t.ActionStartPos.y - CosDeg(h) * kHalfCell;
    t.Pivot.z = SinDeg(h) * kHalfCell + t.ActionStartPos.z;
  } else {
    t.Pivot.y = CosDeg(h) * kHalfCell + t.ActionStartPos.y;
    t.Pivot.z = t.ActionStartPos.z - SinDeg(h) * kHalfCell;
  }
}

// Never refused, in the trap room neither.
bool AdvanceTurn(bool right) {
  TazuModule& t = mdlTazu;
  const int16_t n = t.ActionFrames;
  if (n == kMoveFrames) PlacePivot(right);
  const float theta = static_cast<float>(5 - n) * (right ? kTurnStep : -kTurnStep);
  const double dy = t.ActionStartPos.y - t.Pivot.y;
  const double dz = t.ActionStartPos.z - t.Pivot.z;
  t.CameraPos.y = dy * CosDeg(theta) + t.Pivot.y - dz * SinDeg(theta);
  t.CameraPos.z = dy * SinDeg(theta) + t.Pivot.z + dz * CosDeg(theta);
  if (n == 1) {
    // The exact quarter turn, free of the rounding in the swing.
    t.CameraPos.y = right ? t.Pivot.y - dz : t.Pivot.y + dz;
    t.CameraPos.z = right ? t.Pivot.z + dy : t.Pivot.z - dy;
  }
  t.Heading = TurnedHeading(t.Heading, right);
  return true;
}

bool AdvanceStep(bool forward) {
  TazuModule& t = mdlTazu;
  if (t.PlayerCell.floor == kTrapRoomFloor) return Refuse();
  const double sign = forward ? 1.0 : -1.0;
  const double sn = SinDeg(t.Heading), cs = CosDeg(t.Heading);
  if (t.ActionFrames == kMoveFrames) {
    const int16_t dir = StepDirection(t.Heading, forward);
    if (dir < 0 || CanMove(dir) == kFalse) return Refuse();
    // PlayerCell names the cell being entered for the whole animation.
    t.PlayerCell.col = Saturate16(t.PlayerCell.col + RoundEven32(sign * sn));
    t.PlayerCell.row = Saturate16(t.PlayerCell.row + RoundEven32(sign * cs));
  }
  t.CameraPos.y += sign * sn * kStepPerFrame;
  t.CameraPos.z += sign * cs * kStepPerFrame;
  return true;
}

}  // namespace

int16_t ActionLength(int16_t action) { return IsClimb(action) ? kClimbFrames : kMoveFrames; }

void StartAction() {
  TazuModule& t = mdlTazu;
  if (t.ActionFrames != 0 || t.HeldCommand <= kActNone) return;
  t.Action = t.HeldCommand;
  t.ActionFrames = ActionLength(t.HeldCommand);
}

int16_t ClimbAllowed(int16_t a) {
  TazuModule& t = mdlTazu;
  if (t.PlayerCell.floor == kTrapRoomFloor) return a == t.TrapHoleLevel + 1 ? kTrue : kFalse;
  if (TrapKindHere() == a) {
    // A false hole: no stairwell is asked for.
    t.TrapTransit = kTrue;
    t.TrapHoleLevel = static_cast<int16_t>(2 - a);
    t.TrapReturnFloor = t.PlayerCell.floor;
    return kTrue;
  }
  return CanMove(ClimbDir(a));
}

void FallIntoTrapRoom() {
  mdlTazu.PlayerCell.floor = kTrapRoomFloor;
  mdlTazu.Score = Saturate16(mdlTazu.Score - kTrapFallPoints);
}

float TurnedHeading(float heading, bool right) {
  if (right) {
    heading += kTurnStep;
    if (heading >= 360) heading -= 360;
  } else {
    heading -= kTurnStep;
    if (heading < 0) heading += 360;
  }
  return heading;
}

int16_t StepDirection(float heading, bool forward) {
  if (heading == 0) return forward ? kDirNorth : kDirSouth;
  if (heading == 90) return forward ? kDirEast : kDirWest;
  if (heading == 180) return forward ? kDirSouth : kDirNorth;
  if (heading == 270) return forward ? kDirWest : kDirEast;
  return -1;
}

int16_t AdvanceAction() {
  bool going = true;
  switch (mdlTazu.Action) {
    case kActClimbUp:
    case kActClimbDown: going = AdvanceClimb(mdlTazu.Action); break;
    case kActTurnLeft: going = AdvanceTurn(false); break;
    case kActTurnRight: going = AdvanceTurn(true); break;
    case kActStepForward: going = AdvanceStep(true); break;
    case kActStepBack: going = AdvanceStep(false); break;
    default: break;
  }
  return going ? kTrue : kFalse;
}
