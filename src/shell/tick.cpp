// The frame tick: clock, actions frame by frame, goal results, bar.
#include <string>
#include <vector>

#include "game/rules.h"
#include "hud/hud.h"
#include "platform/platform.h"
#include "render/render.h"
#include "state/numbers.h"
#include "shell/shell.h"
#include "state/language.h"
#include "state/state.h"

namespace {

constexpr int16_t kTrapFloor = 3;

// Counts at most one second per tick: a stall of several seconds counts one.
bool CountSecond() {
  if (ClockSecond() == LastSecond || mdlTazu.GoalReached != kFalse) return false;
  if (mdlTazu.ElapsedSeconds < 32767) ++mdlTazu.ElapsedSeconds;
  LastSecond = ClockSecond();
  UpdateScoreLine();
  return true;
}

void StartAction() {
  TazuModule& t = mdlTazu;
  if (t.ActionFrames != 0 || t.HeldCommand <= 0) return;
  t.Action = t.HeldCommand;
  t.ActionFrames = static_cast<int16_t>(t.HeldCommand == 1 || t.HeldCommand == 2 ? 8 : 4);
}

// Returns false: refused.
bool Refuse() {
  mdlTazu.Action = 0;
  mdlTazu.ActionFrames = 0;
  return false;
}

int32_t TrapKindHere() {
  const Cell& p = mdlTazu.PlayerCell;
  if (!mdlTazu.Contents.Contains(p.floor, p.col, p.row)) return 0;
  return mdlTazu.Contents(p.floor, p.col, p.row) / 5;
}

// First frame of a climb: refused, a fall into a trap, or an ordinary climb.
bool CheckClimb(int16_t a) {
  TazuModule& t = mdlTazu;
  if (t.PlayerCell.floor == kTrapFloor) return a == t.TrapHoleLevel + 1;
  if (TrapKindHere() == a) {
    t.TrapTransit = kTrue;
    t.TrapHoleLevel = static_cast<int16_t>(2 - a);
    t.TrapReturnFloor = t.PlayerCell.floor;
    return true;
  }
  return CanMove(static_cast<int16_t>(a - 1)) != kFalse;
}

// The fifth frame of a climb passes through the ceiling or floor.
void CrossFloor(int16_t a) {
  TazuModule& t = mdlTazu;
  t.CameraPos.height += 96 - 64 * a;
  // The trap room is only ever left back the way in, whatever TrapTransit
  // says; an ordinary climb from floor 3 would leave the grid.
  if (t.PlayerCell.floor == kTrapFloor) {
    t.TrapTransit = kFalse;
    t.PlayerCell.floor = t.TrapReturnFloor;
    t.TrapHoleLevel = 0;
  } else if (t.TrapTransit == kFalse) {
    t.PlayerCell.floor = static_cast<int16_t>(t.PlayerCell.floor + 2 * a - 3);
  } else {
    t.PlayerCell.floor = kTrapFloor;
    t.Score = Saturate16(t.Score - 100);
  }
}

bool AdvanceClimb(int16_t a) {
  TazuModule& t = mdlTazu;
  const int16_t n = t.ActionFrames;
  if (n == 8 && !CheckClimb(a)) return Refuse();
  t.CameraPos.height = (a * 8) + t.CameraPos.height - 12;
  if (n == 4) CrossFloor(a);
  return true;
}

void PlacePivot(bool right) {
  TazuModule& t = mdlTazu;
  const float h = t.Heading;
  t.ActionStartPos.y = t.CameraPos.y;
  t.ActionStartPos.z = t.CameraPos.z;
  if (right) {
    t.Pivot.y = t.ActionStartPos.y - CosDeg(h) * 16;
    t.Pivot.z = SinDeg(h) * 16 + t.ActionStartPos.z;
  } else {
    t.Pivot.y = CosDeg(h) * 16 + t.ActionStartPos.y;
    t.Pivot.z = t.ActionStartPos.z - SinDeg(h) * 16;
  }
}

bool AdvanceTurn(bool right) {
  TazuModule& t = mdlTazu;
  const int16_t n = t.ActionFrames;
  if (n == 4) PlacePivot(right);
  const float theta = static_cast<float>(5 - n) * (right ? 22.5f : -22.5f);
  const double dy = t.ActionStartPos.y - t.Pivot.y;
  const double dz = t.ActionStartPos.z - t.Pivot.z;
  t.CameraPos.y = dy * CosDeg(theta) + t.Pivot.y - dz * SinDeg(theta);
  t.CameraPos.z = dy * SinDeg(theta) + t.Pivot.z + dz * CosDeg(theta);
  if (n == 1) {
    // The exact quarter turn, free of the rounding in the swing.
    t.CameraPos.y = right ? t.Pivot.y - dz : t.Pivot.y + dz;
    t.CameraPos.z = right ? t.Pivot.z + dy : t.Pivot.z - dy;
  }
  if (right) {
    t.Heading += 22.5f;
    if (t.Heading >= 360) t.Heading -= 360;
  } else {
    t.Heading -= 22.5f;
    if (t.Heading < 0) t.Heading += 360;
  }
  return true;
}

// Direction code of a step, or -1 off the four rest headings.
int16_t StepDirection(bool forward) {
  const float h = mdlTazu.Heading;
  if (h == 0) return forward ? 5 : 4;
  if (h == 90) return forward ? 3 : 2;
  if (h == 180) return forward ? 4 : 5;
  if (h == 270) return forward ? 2 : 3;
  return -1;
}

bool AdvanceStep(bool forward) {
  TazuModule& t = mdlTazu;
  if (t.PlayerCell.floor == kTrapFloor) return Refuse();
  const double sign = forward ? 1.0 : -1.0;
  const double sn = SinDeg(t.Heading), cs = CosDeg(t.Heading);
  if (t.ActionFrames == 4) {
    const int16_t dir = StepDirection(forward);
    if (dir < 0 || CanMove(dir) == kFalse) return Refuse();
    // PlayerCell names the cell being entered for the whole animation.
    t.PlayerCell.col = Saturate16(t.PlayerCell.col + RoundEven32(sign * sn));
    t.PlayerCell.row = Saturate16(t.PlayerCell.row + RoundEven32(sign * cs));
  }
  t.CameraPos.y += sign * sn * 8;
  t.CameraPos.z += sign * cs * 8;
  return true;
}

// Returns false when the action was refused: the tick ends at once.
bool AdvanceAction() {
  switch (mdlTazu.Action) {
    case 1:
    case 2: return AdvanceClimb(mdlTazu.Action);
    case 3: return AdvanceTurn(false);
    case 4: return AdvanceTurn(true);
    case 5: return AdvanceStep(true);
    case 6: return AdvanceStep(false);
    default: return true;
  }
}

// Returns true when the action ended (its effects changed the bar lines).
bool CountFrame() {
  TazuModule& t = mdlTazu;
  if (t.ActionFrames <= 0) return false;
  bool ended = false;
  if (--t.ActionFrames == 0) {
    RecordMove(t.Action);
    t.Action = 0;
    ArrivalEvent();
    UpdatePositionLine();
    UpdateScoreLine();
    ended = true;
  }
  RenderView();
  return ended;
}

void ShowGoalResults() {
  TazuModule& t = mdlTazu;
  SetTextColor(picMain, 0x0000FF);
  PrintBigText(Tr("ゴール!!"));
  const double width = mdlMake.MazeWidth;
  int16_t bonus = RoundEven16(width * width * 5 - t.ElapsedSeconds);
  if (bonus < 0) bonus = 0;
  const int16_t total = Saturate16(t.Score + bonus);
  PrintCenteredLines({Format(Tr("元の得点：%1点"), {std::to_string(t.Score)}),
                      Format(Tr("タイムボーナス：%1点"), {std::to_string(bonus)}),
                      Format(Tr("総合得点：%1点"), {std::to_string(total)})});
  t.Score = total;
  SetTextColor(picMain, 0xFFFFFF);
  UpdateScoreLine();
  t.GoalShown = kTrue;
}

}  // namespace

void Timer() {
  TazuModule& t = mdlTazu;
  if (t.Playing == kFalse) {
    if (t.TitleShown == kFalse) DrawTitle();
    return;
  }
  bool barChanged = CountSecond();
  StartAction();
  if (!AdvanceAction()) return;
  if (CountFrame()) barChanged = true;
  if (t.GoalReached != kFalse && t.GoalShown == kFalse) {
    ShowGoalResults();
    barChanged = true;
  }
  if (barChanged) RedrawBar(t.Difficulty);
}
