// The frame tick: clock, the running move frame by frame (game/rules.h),
// arrival, redraws, goal results, bar.
#include <string>
#include <vector>

#include "game/rules.h"
#include "hud/hud.h"
#include "platform/clock.h"
#include "platform/video.h"
#include "render/render.h"
#include "shell/shell.h"
#include "state/language.h"
#include "state/numbers.h"
#include "state/state.h"

namespace {

// Counts at most one second per tick: a stall of several seconds counts one.
bool CountSecond() {
  if (ClockSecond() == LastSecond || mdlTazu.GoalReached != kFalse) return false;
  if (mdlTazu.ElapsedSeconds < 32767) ++mdlTazu.ElapsedSeconds;
  LastSecond = ClockSecond();
  UpdateScoreLine();
  return true;
}

// Returns true when the action ended (its effects changed the bar lines).
bool CountFrame() {
  TazuModule& t = mdlTazu;
  if (t.ActionFrames <= 0) return false;
  bool ended = false;
  if (--t.ActionFrames == 0) {
    RecordMove(t.Action);
    t.Action = kActNone;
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
  if (AdvanceAction() == kFalse) return;  // refused: no redraw
  if (CountFrame()) barChanged = true;
  if (t.GoalReached != kFalse && t.GoalShown == kFalse) {
    ShowGoalResults();
    barChanged = true;
  }
  if (barChanged) RedrawBar(t.Difficulty);
}
