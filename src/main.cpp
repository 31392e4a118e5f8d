// tazu: the game. The keyboard and pads in, the window out; the player's
// settings, bests and recordings kept in the XDG folders unless told not to.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/assets.h"
#include "keep/bests.h"
#include "keep/bindings.h"
#include "keep/conf.h"
#include "keep/files.h"
#include "keep/record.h"
#include "keep/recordings.h"
#include "keep/settings.h"
#include "platform/files.h"
#include "platform/program.h"
#include "platform/window.h"
#include "runner/replay.h"
#include "shell/shell.h"
#include "state/language.h"

namespace {

constexpr const char* kHelp =
    "usage: tazu [--scale N] [--lang CODE] [--seed N] [--record FILE] [--no-save]\n"
    "            [--pad-confirm south|east]\n"
    "       tazu --replay FILE\n"
    "       tazu --scores [--json]\n"
    "       tazu --bindings | --help | --version\n"
    "\n"
    "A first-person maze game: find the goal chest on the deepest of three floors.\n"
    "\n"
    "options:\n"
    "  --scale N      open the window at N times 320x400 (1 to 16; at most what\n"
    "                 fits the screen); by default the largest that fits\n"
    "  --lang CODE    the language of the game's texts: ja (the default) or en\n"
    "  --seed N       play every game of this run on the maze seed N makes\n"
    "                 (0 to 4294967295); such games are marked and never a best\n"
    "  --record FILE  write the session to FILE as a tazu-script that replays it,\n"
    "                 for a bug report (see man 6 tazu)\n"
    "  --no-save      keep nothing: no settings file, bests or recordings\n"
    "  --pad-confirm south|east\n"
    "                 the pad button that confirms: south (A, the default) or\n"
    "                 east (B)\n"
    "  --replay FILE  watch a recording in the window, as it was played\n"
    "  --scores       print the personal bests and the last ten games, and the\n"
    "                 last game's recording; with --json, as JSON\n"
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
    "  replay          Space pauses and resumes; + and - change the speed (1/4x to\n"
    "                  16x); Right steps one tick while paused; Escape stops\n"
    "  anywhere        F1 shows or hides the help card (Escape hides it too); it\n"
    "                  opens by itself at the first start, and in play when the\n"
    "                  window loses the focus (the game waits under it)\n"
    "                  F11 or Alt+Enter: fullscreen on and off; Ctrl+Q quits\n"
    "\n"
    "game pads:\n"
    "  d-pad, left stick  the arrow keys\n"
    "  shoulder (held)    Shift: with up or down it climbs\n"
    "  A                  Space (B with --pad-confirm east)\n"
    "  X or Y             Shift+Space: drops or lifts a mark\n"
    "  Back (Select)      Escape: gives up\n"
    "  Start              Space on the title and after the goal; in play the\n"
    "                     help card, the game paused\n"
    "  on the help card   d-pad or left stick: its pages; B, Back or Start: close\n"
    "\n";

// Where the files live, as the system names its folders.
constexpr const char* kHelpFilesXdg =
    "files: settings and key bindings in $XDG_CONFIG_HOME/tazu/tazu.conf\n"
    "(~/.config), one line a game key, such as  Up = Up, W, pad:dpup ; bests in\n"
    "$XDG_DATA_HOME/tazu (~/.local/share); recordings and the window's size in\n"
    "$XDG_STATE_HOME/tazu (~/.local/state). See man 6 tazu.\n";
constexpr const char* kHelpFilesWindows =
    "files: settings and key bindings in %APPDATA%\\tazu\\tazu.conf, one line a\n"
    "game key, such as  Up = Up, W, pad:dpup ; bests in %APPDATA%\\tazu;\n"
    "recordings and the window's size in %LOCALAPPDATA%\\tazu. See README.txt.\n";

int Usage(const std::string& what) {
  Warn(what + "; see 'tazu --help'");
  return 2;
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
  return arg == name ||
         (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

std::string LastRecording() {
  const std::string name = LastKeptRecording();
  return name.empty() ? std::string() : InFolder(RecordingsFolder(), name);
}

// What the command line asks for.
struct Options {
  std::string recordPath, replayPath, language;
  bool record = false, replay = false, scores = false, json = false, printBindings = false;
  bool noSave = false;
  int scale = 0;  // 0: not asked
  std::optional<uint32_t> seed;
  std::optional<bool> confirmEast;
};
Options options;
Bindings bindings;
bool firstStart = false;
WindowPlace place;

// The input chain, in the order an event goes through it:
//   the window's own keys and the card (RouteKey, in the window),
//   the bindings: a key or pad button as the game key it stands for,
//   the recorder: each event written to the --record file and to the kept
//     recording before the game sees it (one wrapper for both),
//   the game: KeyDown, KeyUp and Timer.
// Built here, once the window is open, from the game outwards: each step
// wraps the handlers the one before it left. The --record file starts
// before the kept recording, which then begins with the same seed; one
// that cannot start leaves an earlier file of that name as it was, and the
// window closes.
bool ChainInput(GameHandlers* handlers) {
  handlers->KeyDown = KeyDown;
  handlers->KeyUp = KeyUp;
  handlers->Tick = Timer;
  std::string error;
  if (options.record && !StartRecording(options.recordPath, TAZU_VERSION, handlers, &error)) {
    Warn(error);
    return false;
  }
  KeepGames(TAZU_VERSION, handlers);
  UseBindings(bindings, handlers);
  return true;
}

bool WindowOpened(GameHandlers* handlers) {
  if (!ChainInput(handlers)) return false;
  // A new player is shown the keys once, over the title.
  if (firstStart) CardKey(vbKeyF1, 0);
  return true;
}

// As the window closes: the recording ends, and the window's size and
// fullscreen are kept for next time when the game ran.
int WindowClosing(int status) {
  StopRecording();
  if (status == 0) SaveWindowState(place);
  return status;
}

// Reads the command line into options; an exit status when it ends the run.
std::optional<int> ReadOptions(int argc, char** argv) {
  Options& o = options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string value;
    if (arg == "--help" || arg == "--version") {
      if (argc > 2) return Usage(std::string(arg) + " takes no other argument");
      if (arg == "--help") {
        std::fputs(kHelp, stdout);
        std::fputs(UserFolderNames() == FolderNames::Windows ? kHelpFilesWindows : kHelpFilesXdg,
                   stdout);
      } else {
        std::printf("tazu %s\n", TAZU_VERSION);
      }
      return 0;
    } else if (arg == "--bindings") {
      o.printBindings = true;
    } else if (arg == "--no-save") {
      o.noSave = true;
    } else if (arg == "--scores") {
      o.scores = true;
    } else if (arg == "--json") {
      o.json = true;
    } else if (IsOption(arg, "--pad-confirm")) {
      if (o.confirmEast.has_value()) return Usage("--pad-confirm given twice");
      if (!OptionValue("--pad-confirm", argc, argv, &i, &value))
        return Usage("--pad-confirm needs south or east");
      if (value != "south" && value != "east")
        return Usage("--pad-confirm takes south or east, not '" + value + "'");
      o.confirmEast = value == "east";
    } else if (IsOption(arg, "--lang")) {
      if (!o.language.empty()) return Usage("--lang given twice");
      if (!OptionValue("--lang", argc, argv, &i, &value)) return Usage("--lang needs a CODE");
      if (!SetLanguage(value)) return Usage(NoLanguage(value));
      o.language = value;
    } else if (IsOption(arg, "--record")) {
      if (o.record) return Usage("--record given twice");
      if (!OptionValue("--record", argc, argv, &i, &o.recordPath)) {
        if (arg == "--record" && i + 1 < argc && argv[i + 1][0] == '-')
          return Usage("--record needs a FILE, not the option '" + std::string(argv[i + 1]) +
                       "' (a file of that name: --record=./" + argv[i + 1] + ")");
        return Usage("--record needs a FILE");
      }
      o.record = true;
    } else if (IsOption(arg, "--replay")) {
      if (o.replay) return Usage("--replay given twice");
      if (!OptionValue("--replay", argc, argv, &i, &o.replayPath))
        return Usage("--replay needs a FILE");
      o.replay = true;
    } else if (IsOption(arg, "--seed")) {
      if (o.seed.has_value()) return Usage("--seed given twice");
      uint32_t seed = 0;
      const bool given = OptionValue("--seed", argc, argv, &i, &value);
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (!given || ec != std::errc{} || end != value.data() + value.size())
        return Usage("--seed needs a whole number from 0 to 4294967295");
      o.seed = seed;
    } else if (IsOption(arg, "--scale")) {
      if (o.scale != 0) return Usage("--scale given twice");
      // Read as the setting is; its "auto" (0) is no scale asked for.
      const bool given = OptionValue("--scale", argc, argv, &i, &value);
      if (!given || !ParseScale(value, &o.scale)) o.scale = 0;
      if (o.scale < 1)
        return Usage("--scale needs a whole number from 1 to " + std::to_string(kMaxScale));
    } else {
      return Usage(
          std::string(arg.starts_with("-") ? "unknown option '" : "unexpected argument '") +
          std::string(arg) + "'");
    }
  }
  if (o.json && !o.scores) return Usage("--json needs --scores");
  if (o.scores && (o.record || o.replay || o.seed.has_value()))
    return Usage("--scores takes no other option but --json");
  if (o.replay && (o.record || o.seed.has_value()))
    return Usage("--replay takes no --record or --seed: a recording has its own seeds");
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  StartProgram(&argc, &argv);
  if (const std::optional<int> status = ReadOptions(argc, argv)) return *status;
  const Options& o = options;

  // A full disk under a file-size limit is a failed write, not the end.
  SurviveFileSizeLimit();
  if (o.scores) {
    // Reading only: nothing is written or moved.
    auto games = ReadBests();
    const std::string last = LastRecording();
    // Each game's recording by its full path, while it is kept.
    const std::vector<std::string> kept = KeptRecordings();
    for (GameResult& g : games)
      g.recording = std::find(kept.begin(), kept.end(), g.recording) != kept.end()
                        ? InFolder(RecordingsFolder(), g.recording)
                        : "-";
    std::fputs((o.json ? ScoresJson(games, last) : ScoresTable(games, last)).c_str(), stdout);
    return 0;
  }

  const ConfFile conf = ReadConf();
  std::vector<std::string> unused;
  bindings = ReadBindings(conf, o.confirmEast, &unused);
  for (const std::string& m : ConfMessages(conf, o.confirmEast)) Warn(m);
  if (o.printBindings) {
    std::printf(
        "# The keys and pad buttons bound now. Copied into %s, a line\n# replaces that "
        "key's defaults.\n",
        conf.path.empty() ? "tazu.conf" : conf.path.c_str());
    std::fputs(BindingLines(bindings).c_str(), stdout);
    return 0;
  }

  // Replays keep nothing, not even the settings file.
  if (o.noSave || o.replay) SetSaving(false);
  SettingOptions given;
  given.scale = o.scale != 0 ? o.scale : -1;
  given.lang = o.language;
  const Settings settings = WithOptions(LoadSettings(conf, true), given);
  if (!settings.save) SetSaving(false);
  if (Saving() && (TazuDir(Place::Data).empty() || TazuDir(Place::State).empty()))
    SaveFailed("no HOME or XDG folders to keep the bests and recordings in");
  SetLanguage(settings.lang);
  RecordLanguage(settings.lang);

  const WindowPlace remembered = LoadWindowState(Saving());
  // A scale asked for wins over the size the window was left at.
  if (!settings.scaleGiven) {
    place.width = remembered.width;
    place.height = remembered.height;
  }
  place.fullscreen = settings.fullscreenGiven ? settings.fullscreen : remembered.fullscreen;

  if (o.replay) return RunReplay(o.replayPath, settings.scale, &place);

  GameHandlers handlers;  // the game's own keys and ticks: ChainInput
  handlers.CardKey = CardKey;
  handlers.Unfocused = Unfocused;
  handlers.Opened = WindowOpened;
  handlers.Closing = WindowClosing;
  firstStart = settings.firstStart;
  PauseWhenUnfocused(settings.pauseUnfocused);
  std::string error;
  if (o.seed.has_value()) ChooseSeed(*o.seed);
  // A recording that cannot be written stops the game before anything
  // opens; the file itself is made only once the window is open.
  if (o.record && !CanWriteRecording(o.recordPath, &error)) {
    Warn(error);
    return 1;
  }
  if (!OpenGame(&error) || !ChooseLanguage(settings.lang, &error)) {
    Warn(error);
    return 1;
  }
  return RunWindow(handlers, IconPixels(), settings.scale, &place);
}
