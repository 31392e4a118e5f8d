// Starting a game, returning to the title, and drawing the title.
#include <string>

#include "game/rules.h"
#include "hud/hud.h"
#include "maze/maze.h"
#include "platform/video.h"
#include "platform/window.h"
#include "render/render.h"
#include "shell/shell.h"
#include "state/language.h"
#include "state/state.h"

// Moves the game between title and play by rewriting the shared mdlTazu record. StartGame sizes
// and builds the maze, fills it and ends in PlaceCamera, which draws the first view. ResetGame
// puts the record back for the title but leaves Difficulty as chosen, and DrawTitle draws the
// title and sets TitleShown.
void StartGame() {
  TazuModule& t = mdlTazu;
  Clear(picBar);
  // Difficulty 0, 1 or 2 gives floors of 10, 12 or 14 cells a side.
  const auto size = static_cast<int16_t>(10 + 2 * t.Difficulty);
  t.HintPapers = 1;
  t.Playing = kTrue;
  t.TitleShown = kFalse;
  MakeMaze(3, size, size, 0, 0, 0);
  SetCaption(Tr("タズウ") + "-" + DifficultyName(t.Difficulty) + "(" +
             std::to_string(mdlMake.MazeWidth) + "×" + std::to_string(mdlMake.MazeDepth) + ")");
  PlaceContents();
  RedrawBar(t.Difficulty);
  PlaceCamera();
}

void PlaceCamera() {
  mdlTazu.Heading = 0;
  mdlTazu.CameraPos.height = 16;
  mdlTazu.CameraPos.y = 16;
  RenderView();
}

// Clearing TitleShown marks the title as not yet drawn; nothing here draws it.
void ResetGame() {
  TazuModule& t = mdlTazu;
  Clear(picMain);
  Clear(picBar);
  SetCaption(Tr("タズウ"));
  for (std::string& line : t.MessageLines) line.clear();
  t.Contents.Release();
  t.GridPoints.Release();
  t.Heading = 0;
  t.Pivot = WorldPoint{};
  t.GoalReached = kFalse;
  t.HeldCommand = kActNone;
  t.Action = kActNone;
  t.HintPapers = 0;
  t.ActionFrames = 0;
  t.PlayerCell = Cell{};
  t.CameraPos = WorldPoint{};
  t.Playing = kFalse;
  t.Score = 0;
  t.TitleShown = kFalse;
  t.GoalShown = kFalse;
  t.ActionStartPos = WorldPoint{};
  t.ElapsedSeconds = 0;
  t.TrapTransit = kFalse;
  t.TrapHoleLevel = 0;
}

void DrawTitle() {
  PrintBigText(Tr("タズウ"));
  DrawDifficultyMenu();
  mdlTazu.TitleShown = kTrue;
}
