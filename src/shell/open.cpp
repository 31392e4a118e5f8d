// Opening the game: platform, images and a zeroed record, in Japanese; and
// the choice of another language.
#include "assets/assets.h"
#include "platform/video.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "state/language.h"
#include "state/state.h"

bool OpenGame(std::string* error) {
  if (!InitPlatform(error)) return false;
  LoadAssets();
  ResetAllState();
  SetLanguage("ja");
  SetCaption("タズウ");
  Clear(picMain);
  Clear(picBar);
  return true;
}

bool ChooseLanguage(const std::string& code, std::string* error) {
  // A copy: SetLanguage changes what Language() refers to.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const std::string before = Language();
  if (!SetLanguage(code)) {
    *error = NoLanguage(code);
    return false;
  }
  if (!UseTextFace(code == "ja" ? TextFace::Japanese : TextFace::Latin, error)) {
    SetLanguage(before);
    return false;
  }
  if (mdlTazu.Playing == kFalse) SetCaption(Tr("タズウ"));
  return true;
}
