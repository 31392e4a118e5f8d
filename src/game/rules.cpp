// Passability, arrival events, the solution path and hints.
#include "game/rules.h"

#include <string>

#include "maze/maze.h"
#include "maze/random_index.h"
#include "state/language.h"
#include "state/numbers.h"

namespace {

// The digit of a step of travel at a heading at rest, or 0 for none.
char StepDigit(int32_t degrees) {
  switch (degrees) {
    case 0: return DirDigit(kDirNorth);
    case 90: return DirDigit(kDirEast);
    case 180: return DirDigit(kDirSouth);
    case 270: return DirDigit(kDirWest);
    default: return 0;
  }
}

char MoveDigit(int16_t action) {
  if (IsClimb(action)) return DirDigit(ClimbDir(action));
  if (!IsStep(action)) return 0;
  int32_t heading = RoundEven32(static_cast<double>(mdlTazu.Heading));
  if (action == kActStepBack) heading += 180;
  heading = ((heading % 360) + 360) % 360;
  return StepDigit(heading);
}

char OppositeDigit(char digit) { return DirDigit(OppositeDir(DigitDir(digit))); }

std::string TurnAdvice(int32_t absolute) {
  const double sum = absolute - static_cast<double>(mdlTazu.Heading) + 360.0;
  switch (RoundEven32(sum) % 360) {
    case 0: return Tr("前進せよ");
    case 90: return Tr("右に進め");
    case 180: return Tr("後ろに戻れ");
    case 270: return Tr("左に進め");
    default: return "";
  }
}

std::string Advice(char digit) {
  switch (DigitDir(digit)) {
    case kDirUp: return Tr("上の階に昇れ");
    case kDirDown: return Tr("下の階に降りよ");
    case kDirWest: return TurnAdvice(270);
    case kDirEast: return TurnAdvice(90);
    case kDirSouth: return TurnAdvice(180);
    case kDirNorth: return TurnAdvice(0);
    default: return "";
  }
}

std::string CollectItem(int32_t& code) {
  const int32_t item = ItemOf(code);
  if (item == kItemGoal) {
    mdlTazu.GoalReached = kTrue;  // the chest stays
    return Tr("ゴール!!");
  }
  if (item == kItemHint) {
    code -= kItemHint;
    mdlTazu.HintPapers = Saturate16(int32_t{mdlTazu.HintPapers} + 1);
    return Tr("ヒント紙を手に入れた!!");
  }
  if (item == kItemPoints) {
    code -= kItemPoints;
    const int32_t points = 25 + RandomIndex(11);
    mdlTazu.Score = Saturate16(int32_t{mdlTazu.Score} + points);
    return Format(Tr("%1点獲得!!"), {std::to_string(points)});
  }
  return "";
}

}  // namespace

int16_t CanMove(int16_t dir) {
  const Cell p = mdlTazu.PlayerCell;
  // Only ever asked inside the grid; anything else (the trap room) is refused.
  if (!InMaze(p)) return kFalse;
  return PassageBitSet(p, dir) ? kTrue : kFalse;
}

void ArrivalEvent() {
  const Cell p = mdlTazu.PlayerCell;
  std::string message;
  if (p.floor == kTrapRoomFloor) {
    message = Tr("トラップに引っかかった!! -100点!!");
  } else if (mdlTazu.Contents.Contains(p.floor, p.col, p.row)) {
    message = CollectItem(mdlTazu.Contents(p.floor, p.col, p.row));
  }
  mdlTazu.MessageLines[0] = message;
}

void RecordMove(const int16_t& action) {
  const char digit = MoveDigit(action);
  if (digit == 0) return;  // a turn, or a heading not at rest
  std::string& path = mdlMake.SolutionPath;
  if (!path.empty() && path.front() == digit) {
    path.erase(0, 1);
  } else {
    path.insert(path.begin(), OppositeDigit(digit));
  }
}

void UseHint() {
  if (mdlTazu.HintPapers <= 0) {
    mdlTazu.MessageLines[0] = Tr("ヒント紙がない！");
    return;
  }
  // Only the goal cell has an empty route, and hints are not offered there.
  if (mdlMake.SolutionPath.empty()) return;
  mdlTazu.HintPapers = static_cast<int16_t>(mdlTazu.HintPapers - 1);
  mdlTazu.MessageLines[0] = Tr("ヒント：") + Advice(mdlMake.SolutionPath.front());
}
