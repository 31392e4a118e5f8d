// Opening the game: platform, images and a zeroed record.
#include "assets/assets.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/state.h"

bool OpenGame(std::string* error) {
  if (!InitPlatform(error)) return false;
  LoadAssets();
  ResetAllState();
  SetCaption("タズウ");
  Clear(picMain);
  Clear(picBar);
  return true;
}
