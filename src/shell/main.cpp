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
#include "state/language.h"

namespace {

constexpr const char* kHelp =
    "usage: tazu [--scale N] [--lang CODE] [--record FILE] [--pad-confirm south|east]\n"
    "       tazu --bindings | --help | --version\n"
    "\n"
    "A first-person maze game: find the goal chest on the deepest of three floors.\n"
    "\n"
    "options:\n"
    "  --scale N      open the window at N times 320x400 (1 to 16; at most what\n"
    "                 fits the screen); by default the largest that fits\n"
    "  --lang CODE    the language of the game's texts: ja (the default) or en\n"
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
    "  anywhere        F1 shows or hides the help card (Escape hides it too)\n"
    "                  F11 or Alt+Enter: fullscreen on and off; Ctrl+Q quits\n"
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

std::string recordPath;

bool record = false;
std::string language = "ja";
Bindings bindings;

// Once the window is open: the recording starts (a start that fails leaves
// an earlier file of that name as it was), then bound keys and pad buttons
// reach the game, and its recording, as the keys they stand for.
bool WindowOpened(GameHandlers* handlers) {
  std::string error;
  if (record && !StartRecording(recordPath, TAZU_VERSION, handlers, &error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    return false;
  }
  // The replay draws what the player saw.
  if (record && language != "ja") RecordLine("lang " + language);
  UseBindings(bindings, handlers);
  return true;
}

// An option's value: the next argument, or what follows '=' in --name=VALUE.
// A next argument that looks like an option is taken for one (--record
// --help is no file named --help); --name=-x is unambiguous.
bool OptionValue(std::string_view name, int argc, char** argv, int* i, std::string* value) {
  const std::string_view arg = argv[*i];
  if (arg.size() > name.size()) {
    *value = std::string(arg.substr(name.size() + 1));
    return !value->empty();
  }
  if (*i + 1 >= argc || argv[*i + 1][0] == '-' || argv[*i + 1][0] == '\0') return false;
  *value = argv[++*i];
  return true;
}

bool IsOption(std::string_view arg, std::string_view name) {
  return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

}  // namespace

int main(int argc, char** argv) {
  bool printBindings = false;
  int scale = 0;  // the largest that fits
  std::optional<bool> confirmEast;
  bool languageGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "--version") {
      if (argc > 2) return Usage(std::string(arg) + " takes no other argument");
      if (arg == "--help") std::fputs(kHelp, stdout);
      else std::printf("tazu %s\n", TAZU_VERSION);
      return 0;
    }
    if (arg == "--bindings") {
      printBindings = true;
      continue;
    }
    if (IsOption(arg, "--pad-confirm")) {
      if (confirmEast.has_value()) return Usage("--pad-confirm given twice");
      std::string value;
      if (!OptionValue("--pad-confirm", argc, argv, &i, &value))
        return Usage("--pad-confirm needs south or east");
      if (value != "south" && value != "east")
        return Usage("--pad-confirm takes south or east, not '" + value + "'");
      confirmEast = value == "east";
      continue;
    }
    if (IsOption(arg, "--lang")) {
      if (languageGiven) return Usage("--lang given twice");
      if (!OptionValue("--lang", argc, argv, &i, &language)) return Usage("--lang needs a CODE");
      if (!SetLanguage(language)) {
        std::string known;
        for (const std::string& code : Languages()) known += (known.empty() ? "" : ", ") + code;
        return Usage("no language '" + language + "' (there are: " + known + ")");
      }
      languageGiven = true;
      continue;
    }
    if (IsOption(arg, "--record")) {
      if (record) return Usage("--record given twice");
      if (!OptionValue("--record", argc, argv, &i, &recordPath)) {
        if (arg == "--record" && i + 1 < argc && argv[i + 1][0] == '-')
          return Usage("--record needs a FILE, not the option '" + std::string(argv[i + 1]) +
                       "' (a file of that name: --record=./" + argv[i + 1] + ")");
        return Usage("--record needs a FILE");
      }
      record = true;
      continue;
    }
    if (IsOption(arg, "--scale")) {
      if (scale != 0) return Usage("--scale given twice");
      std::string value;
      const bool given = OptionValue("--scale", argc, argv, &i, &value);
      scale = given && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos
                  ? std::stoi(value)
                  : 0;
      if (scale < 1 || scale > kMaxScale)
        return Usage("--scale needs a whole number from 1 to " + std::to_string(kMaxScale));
      continue;
    }
    return Usage(std::string(arg.starts_with("-") ? "unknown option '" : "unexpected argument '") +
                 std::string(arg) + "'");
  }

  std::vector<std::string> messages;
  const ConfFile conf = ReadConf();
  bindings = ReadBindings(conf, confirmEast, &messages);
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
  handlers.Opened = WindowOpened;
  handlers.CardKey = CardKey;
  std::string error;
  // A recording that cannot be written stops the game before anything
  // opens; the file itself is made only once the window is open.
  if (record && !CanWriteRecording(recordPath, &error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    return 1;
  }
  if (!OpenGame(&error) || !ChooseLanguage(language, &error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    return 1;
  }
  const int status = RunWindow(handlers, IconPixels(), scale);
  if (record) StopRecording();
  return status;
}
