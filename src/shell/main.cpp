// tazu: the game. The keyboard and pads in, the window out; no files unless a
// recording is asked for.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/assets.h"
#include "platform/platform.h"
#include "shell/bindings.h"
#include "shell/conf.h"
#include "shell/shell.h"

namespace {

constexpr const char* kHelp =
    "usage: tazu [--record FILE] [--pad-confirm south|east]\n"
    "       tazu --bindings | --help | --version\n"
    "\n"
    "A first-person maze game: find the goal chest on the deepest of three floors.\n"
    "\n"
    "options:\n"
    "  --record FILE  write the session to FILE as a tazu-script that replays it,\n"
    "                 for a bug report (see man 6 tazu)\n"
    "  --pad-confirm south|east\n"
    "                 the pad button that confirms: south (A, the default) or\n"
    "                 east (B)\n"
    "  --bindings     print the keys and pad buttons bound to the game's keys,\n"
    "                 as lines for the settings file, and exit\n"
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
    "  anywhere        F11 or Alt+Enter: fullscreen on and off\n"
    "\n"
    "game pads:\n"
    "  d-pad, left stick  the arrow keys\n"
    "  shoulder (held)    Shift: with up or down it climbs\n"
    "  A                  Space (B with --pad-confirm east)\n"
    "  X or Y             Shift+Space: drops or lifts a mark\n"
    "  Back (Select)      Escape: gives up\n"
    "  Start              Space on the title and after the goal\n"
    "\n"
    "Keys and pad buttons are bound in ~/.config/tazu/tazu.conf ($XDG_CONFIG_HOME),\n"
    "one line a game key, such as  Up = Up, W, pad:dpup  (see man 6 tazu).\n";

int Usage(const std::string& what) {
  std::fprintf(stderr, "tazu: %s; see 'tazu --help'\n", what.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string recordPath;
  bool record = false, printBindings = false;
  std::optional<bool> confirmEast;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--bindings") {
      printBindings = true;
      continue;
    }
    if (arg == "--pad-confirm" || arg.starts_with("--pad-confirm=")) {
      if (confirmEast.has_value()) return Usage("--pad-confirm given twice");
      std::string_view value;
      if (arg == "--pad-confirm") {
        if (i + 1 >= argc) return Usage("--pad-confirm needs south or east");
        value = argv[++i];
      } else {
        value = arg.substr(14);
      }
      if (value != "south" && value != "east")
        return Usage("--pad-confirm takes south or east, not '" + std::string(value) + "'");
      confirmEast = value == "east";
      continue;
    }
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("tazu %s\n", TAZU_VERSION);
      return 0;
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

  std::vector<std::string> messages;
  const ConfFile conf = ReadConf();
  const Bindings bindings = ReadBindings(conf, confirmEast, &messages);
  for (const std::string& m : messages) std::fprintf(stderr, "tazu: %s\n", m.c_str());
  if (printBindings) {
    std::printf("# The keys and pad buttons in force; a line of these in %s\n# replaces that "
                "key's.\n",
                conf.path.empty() ? "tazu.conf" : conf.path.c_str());
    std::fputs(BindingLines(bindings).c_str(), stdout);
    return 0;
  }

  GameHandlers handlers;
  handlers.KeyDown = KeyDown;
  handlers.KeyUp = KeyUp;
  handlers.Tick = Timer;
  std::string error;
  // The file first: a recording that cannot be written stops the game
  // before anything opens.
  if (record && !StartRecording(recordPath, TAZU_VERSION, &handlers, &error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    return 1;
  }
  // Bound keys and pad buttons reach the game, and its recording, as the
  // keys they stand for.
  UseBindings(bindings, &handlers);
  if (!OpenGame(&error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    if (record) StopRecording();
    return 1;
  }
  const int status = RunWindow(handlers, IconPixels());
  if (record) StopRecording();
  return status;
}
