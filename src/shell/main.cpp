// tazu: the game. The keyboard in, the window out; no files unless a
// recording is asked for.
#include <cstdio>
#include <string>
#include <string_view>

#include "assets/assets.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/language.h"

namespace {

constexpr const char* kHelp =
    "usage: tazu [--lang CODE] [--record FILE]\n"
    "       tazu --help | --version\n"
    "\n"
    "A first-person maze game: find the goal chest on the deepest of three floors.\n"
    "\n"
    "options:\n"
    "  --lang CODE    the language of the game's texts: ja (the default) or en\n"
    "  --record FILE  write the session to FILE as a tazu-script that replays it,\n"
    "                 for a bug report (see man 6 tazu)\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "keys:\n"
    "  title           Left/Right choose Easy, Normal or Hard; Space starts a game\n"
    "  play            Up/Down step forward/back (while held); Left/Right turn\n"
    "                  Shift+Up/Shift+Down climb through a hole in the ceiling/floor\n"
    "                  Space reads a hint paper; Shift+Space drops or lifts a mark\n"
    "                  Escape gives up and returns to the title\n"
    "  after the goal  Space or Escape returns to the title\n"
    "  anywhere        F1 shows or hides the help card (Escape hides it too)\n"
    "                  F11 or Alt+Enter: fullscreen on and off; Ctrl+Q quits\n";

int Usage(const std::string& what) {
  std::fprintf(stderr, "tazu: %s; see 'tazu --help'\n", what.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string recordPath, language = "ja";
  bool record = false, languageGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("tazu %s\n", TAZU_VERSION);
      return 0;
    }
    if (arg == "--lang" || arg.starts_with("--lang=")) {
      if (languageGiven) return Usage("--lang given twice");
      if (arg == "--lang") {
        if (i + 1 >= argc) return Usage("--lang needs a CODE");
        language = argv[++i];
      } else {
        language = std::string(arg.substr(7));
      }
      if (!SetLanguage(language)) {
        std::string known;
        for (const std::string& code : Languages()) known += (known.empty() ? "" : ", ") + code;
        return Usage("no language '" + language + "' (there are: " + known + ")");
      }
      languageGiven = true;
      continue;
    }
    if (arg == "--record" || arg.starts_with("--record=")) {
      if (record) return Usage("--record given twice");
      if (arg == "--record") {
        if (i + 1 >= argc) return Usage("--record needs a FILE");
        recordPath = argv[++i];
      } else {
        recordPath = std::string(arg.substr(9));
      }
      if (recordPath.empty()) return Usage("--record needs a FILE");
      record = true;
      continue;
    }
    return Usage(std::string(arg.starts_with("-") ? "unknown option '" : "unexpected argument '") +
                 std::string(arg) + "'");
  }

  GameHandlers handlers;
  handlers.KeyDown = KeyDown;
  handlers.KeyUp = KeyUp;
  handlers.Tick = Timer;
  handlers.CardKey = CardKey;
  std::string error;
  // The file first: a recording that cannot be written stops the game
  // before anything opens.
  if (record && !StartRecording(recordPath, TAZU_VERSION, &handlers, &error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    return 1;
  }
  if (!OpenGame(&error) || !ChooseLanguage(language, &error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    if (record) StopRecording();
    return 1;
  }
  // The replay draws what the player saw.
  if (record && language != "ja") RecordLine("lang " + language);
  const int status = RunWindow(handlers, IconPixels());
  if (record) StopRecording();
  return status;
}
