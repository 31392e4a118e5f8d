// The key handlers: one table per phase. They never move the player; the
// tick acts on HeldCommand.
#include "game/rules.h"
#include "hud/hud.h"
#include "render/render.h"
#include "shell/shell.h"
#include "state/language.h"
#include "state/numbers.h"
#include "state/state.h"

namespace {

void TitleKey(int16_t keyCode) {
  TazuModule& t = mdlTazu;
  if (keyCode == vbKeyLeft) {
    t.Difficulty = static_cast<int16_t>(t.Difficulty <= 0 ? 2 : t.Difficulty - 1);
    DrawDifficultyMenu();
  } else if (keyCode == vbKeyRight) {
    t.Difficulty = static_cast<int16_t>(t.Difficulty >= 2 ? 0 : t.Difficulty + 1);
    DrawDifficultyMenu();
  } else if (keyCode == vbKeySpace) {
    StartGame();
  }
}

// Shift+Space: drop or lift a mark; a mark on a trap removes the trap.
void ToggleMark() {
  TazuModule& t = mdlTazu;
  const Cell& p = t.PlayerCell;
  if (p.floor == kTrapRoomFloor) return;
  if (!t.Contents.Contains(p.floor, p.col, p.row)) return;
  int32_t& code = t.Contents(p.floor, p.col, p.row);
  if (code == kItemMark) {
    code = kItemNone;
  } else if (ItemOf(code) == kItemNone) {
    if (TrapOf(code) != kTrapNone) {
      t.MessageLines[0] = Tr("トラップ摘出!!");
      RedrawBar(t.Difficulty);
    }
    code = ContentCode(kTrapNone, kItemMark);
  }
  RenderView();
}

void SpaceKey(bool shifted) {
  // Ignored mid-turn; steps and climbs keep Heading on a multiple of 90.
  if (RoundEven32(mdlTazu.Heading) % 90 != 0) return;
  if (shifted) {
    ToggleMark();
    return;
  }
  UseHint();
  UpdatePositionLine();
  RedrawBar(mdlTazu.Difficulty);
}

void PlayKey(int16_t keyCode, bool shifted) {
  TazuModule& t = mdlTazu;
  switch (keyCode) {
    case vbKeyLeft: t.HeldCommand = kActTurnLeft; break;
    case vbKeyRight: t.HeldCommand = kActTurnRight; break;
    case vbKeyUp: t.HeldCommand = shifted ? kActClimbUp : kActStepForward; break;
    case vbKeyDown: t.HeldCommand = shifted ? kActClimbDown : kActStepBack; break;
    case vbKeySpace: SpaceKey(shifted); break;
    case vbKeyEscape: ResetGame(); break;
    default: break;
  }
}

}  // namespace

void KeyDown(int16_t keyCode, int16_t shift) {
  if (mdlTazu.Playing == kFalse) {
    TitleKey(keyCode);
  } else if (mdlTazu.GoalReached == kFalse) {
    // Shift counts only alone: with Ctrl or Alt it is no Shift.
    PlayKey(keyCode, shift == 1);
  } else if (keyCode == vbKeySpace || keyCode == vbKeyEscape) {
    ResetGame();
  }
}

void KeyUp(int16_t, int16_t) { mdlTazu.HeldCommand = kActNone; }
