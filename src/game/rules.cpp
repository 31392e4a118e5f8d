// Passability, arrival events, the solution path and hints.
#include "game/rules.h"

#include <string>

#include "maze/maze.h"
#include "maze/random_index.h"
#include "state/numbers.h"
#include "state/language.h"

namespace {

constexpr int16_t kTrapRoomFloor = 3;

bool HasBit(const Cell& c, int bit) {
  return mdlMake.Maze.Contains(c.floor, c.col, c.row) &&
         (mdlMake.Maze(c.floor, c.col, c.row) & bit) != 0;
}

// The digit of a step of travel at a heading at rest, or 0 for none.
char StepDigit(int32_t degrees) {
  switch (degrees) {
    case 0: return '5';
    case 90: return '3';
    case 180: return '4';
    case 270: return '2';
    default: return 0;
  }
}

char MoveDigit(int16_t action) {
  if (action == 1 || action == 2) return static_cast<char>('0' + action - 1);
  if (action != 5 && action != 6) return 0;
  int32_t heading = RoundEven32(static_cast<double>(mdlTazu.Heading));
  if (action == 6) heading += 180;
  heading = ((heading % 360) + 360) % 360;
  return StepDigit(heading);
}

char OppositeDigit(char digit) {
  return static_cast<char>('0' + OppositeDir(static_cast<int16_t>(digit - '0')));
}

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
  switch (digit) {
    case '0': return Tr("上の階に昇れ");
    case '1': return Tr("下の階に降りよ");
    case '2': return TurnAdvice(270);
    case '3': return TurnAdvice(90);
    case '4': return TurnAdvice(180);
    case '5': return TurnAdvice(0);
    default: return "";
  }
}

std::string CollectItem(int32_t& code) {
  const int32_t item = ((code % 5) + 5) % 5;
  if (item == 1) {
    mdlTazu.GoalReached = kTrue;  // the chest stays
    return Tr("ゴール!!");
  }
  if (item == 2) {
    code -= 2;
    mdlTazu.HintPapers = Saturate16(int32_t{mdlTazu.HintPapers} + 1);
    return Tr("ヒント紙を手に入れた!!");
  }
  if (item == 3) {
    code -= 3;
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
  bool open = false;
  switch (dir) {
    case 0: open = HasBit(p, 1); break;
    case 1: open = p.floor < mdlMake.FloorCount - 1 && HasBit(StepCell(p, 1), 1); break;
    case 2: open = HasBit(p, 2); break;
    case 3: open = p.col < mdlMake.MazeWidth - 1 && HasBit(StepCell(p, 3), 2); break;
    case 4: open = HasBit(p, 4); break;
    case 5: open = p.row < mdlMake.MazeDepth - 1 && HasBit(StepCell(p, 5), 4); break;
    default: break;
  }
  return open ? kTrue : kFalse;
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
