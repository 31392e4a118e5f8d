// tazu: the game. The keyboard in, the window out; the player's settings,
// bests and recordings kept in the XDG folders unless told not to.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "assets/assets.h"
#include "platform/platform.h"
#include "shell/bests.h"
#include "shell/files.h"
#include "shell/recordings.h"
#include "shell/replay.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

// Reads the command line and then does one of three things: prints the scores, replays a recording
// or plays the game. Options are only collected while the arguments are read; conflicts between
// them are judged afterwards, so their order does not matter. Whether anything may be saved is
// settled before the window's place is loaded. For a live game the handlers are then wrapped by
// the optional recording, handed to KeepGames, and run by the window until it returns a status.
constexpr const char* kHelp =
    "usage: tazu [--seed N] [--record FILE] [--no-save]\n"
    "       tazu --replay FILE\n"
    "       tazu --scores [--json]\n"
    "       tazu --help | --version\n"
    "\n"
    "A first-person maze game: find the goal chest on the deepest of three floors.\n"
    "\n"
    "options:\n"
    "  --seed N       play every game of this run on the maze seed N makes\n"
    "                 (0 to 4294967295); such games are marked and never a best\n"
    "  --record FILE  write the session to FILE as a tazu-script that replays it,\n"
    "                 for a bug report (see man 6 tazu)\n"
    "  --no-save      keep nothing: no settings file, bests or recordings\n"
    "  --replay FILE  watch a recording in the window, as it was played\n"
    "  --scores       print the personal bests and the last ten games, and the\n"
    "                 last game's recording; with --json, as JSON\n"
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
    "  anywhere        F11 or Alt+Enter: fullscreen on and off\n"
    "\n"
    "files: settings in $XDG_CONFIG_HOME/tazu/tazu.conf (~/.config), bests in\n"
    "$XDG_DATA_HOME/tazu (~/.local/share), recordings and the window's size in\n"
    "$XDG_STATE_HOME/tazu (~/.local/state).\n";

// Returns 2 so that main can hand it straight back: 2 is a bad command line, 1 a recording or game
// that could not be opened.
int Usage(const std::string& what) {
  std::fprintf(stderr, "tazu: %s; see 'tazu --help'\n", what.c_str());
  return 2;
}

// "--name VALUE" or "--name=VALUE"; false when this argument is not --name.
bool Valued(int argc, char** argv, int* i, std::string_view name, std::string* value,
            bool* missing) {
  const std::string_view arg = argv[*i];
  if (arg == name) {
    // A name with nothing after it still counts as a match, so the caller can say what it needs
    // instead of calling the option unknown. Otherwise the caller's own index moves on, and its
    // loop skips the value.
    if (*i + 1 >= argc) *missing = true;
    else *value = argv[++*i];
    return true;
  }
  // The '=' must follow the name directly, so "--seeds=5" is not taken for --seed. "--seed=" does
  // match, with an empty value that the caller has to refuse.
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    *value = std::string(arg.substr(name.size() + 1));
    return true;
  }
  return false;
}

// The names come sorted and begin with date and time, so the last one has the latest stamp,
// whenever the files were written. Empty when there are none.
std::string LastRecording() {
  const auto names = KeptRecordings();
  return names.empty() ? std::string() : RecordingsFolder() + "/" + names.back();
}

}  // namespace

int main(int argc, char** argv) {
  std::string recordPath, replayPath, seedText;
  bool record = false, replay = false, seeded = false, scores = false, json = false;
  SettingOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // --help and --version act as soon as they are reached: a mistake before them is still
    // reported, one after them is never seen.
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("tazu %s\n", TAZU_VERSION);
      return 0;
    }
    std::string value;
    bool missing = false;
    if (Valued(argc, argv, &i, "--record", &value, &missing)) {
      if (record) return Usage("--record given twice");
      if (missing || value.empty()) return Usage("--record needs a FILE");
      recordPath = value;
      record = true;
    } else if (Valued(argc, argv, &i, "--replay", &value, &missing)) {
      if (replay) return Usage("--replay given twice");
      if (missing || value.empty()) return Usage("--replay needs a FILE");
      replayPath = value;
      replay = true;
    } else if (Valued(argc, argv, &i, "--seed", &value, &missing)) {
      if (seeded) return Usage("--seed given twice");
      uint32_t seed = 0;
      // from_chars skips no spaces and takes no sign here, so "-1" fails. "4294967296" fails as
      // out of range, and "12x" parses but stops short of the end. A missing value is empty and
      // fails too.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (missing || ec != std::errc{} || end != value.data() + value.size())
        return Usage("--seed needs a whole number from 0 to 4294967295");
      // The text is kept and converted again once the game is about to start; having passed this
      // check, it cannot make stoul throw.
      seedText = value;
      seeded = true;
    } else if (arg == "--no-save") {
      options.noSave = true;
    } else if (arg == "--scores") {
      scores = true;
    } else if (arg == "--json") {
      json = true;
    } else {
      return Usage(std::string(arg.starts_with("-") ? "unknown option '" : "unexpected argument '") +
                   std::string(arg) + "'");
    }
  }
  // Checked after the loop, so "--json --scores" is as good as "--scores --json".
  if (json && !scores) return Usage("--json goes with --scores");
  if (scores && (record || replay || seeded)) return Usage("--scores goes alone (or with --json)");
  if (replay && (record || seeded)) return Usage("--replay plays the recording's own seeds");

  // A full disk under a file-size limit is a failed write, not the end.
  std::signal(SIGXFSZ, SIG_IGN);
  if (scores) {
    // Reading only: nothing is written or moved.
    const auto games = ReadBests();
    std::fputs((json ? ScoresJson(games, LastRecording()) : ScoresTable(games, LastRecording())).c_str(),
               stdout);
    return 0;
  }
  // Replays keep nothing, not even the settings file.
  if (options.noSave || replay) SetSaving(false);
  // Settings are still read when saving is already off, as the window and the game need them. They
  // can turn saving off as well, hence the second test below.
  const Settings settings = WithOptions(LoadSettings(true), options);
  if (!settings.save) SetSaving(false);
  if (Saving() && (TazuDir(Place::Data).empty() || TazuDir(Place::State).empty()))
    SaveFailed("no HOME or XDG folders to keep the bests and recordings in");
  // Where the window scale and the language go: settings.scale (0 fits the
  // screen) and settings.lang ("ja" or "en").

  WindowState remembered = LoadWindowState(Saving());
  WindowPlace place;
  // A scale asked for wins over the size the window was left at.
  if (!settings.scaleGiven) {
    place.width = remembered.width;
    place.height = remembered.height;
  }
  // Fullscreen is chosen apart from the size: a given scale drops the remembered width and height
  // but not the remembered fullscreen.
  place.fullscreen = settings.fullscreenGiven ? settings.fullscreen : remembered.fullscreen;

  // A replay leaves here, before the live handlers, the recording and KeepGames are set up.
  if (replay) return RunReplay(replayPath, &place);

  GameHandlers handlers;
  handlers.KeyDown = KeyDown;
  handlers.KeyUp = KeyUp;
  handlers.Tick = Timer;
  std::string error;
  // Chosen before StartRecording, which takes a seed and writes it to the file at once.
  if (seeded) ChooseSeed(static_cast<uint32_t>(std::stoul(seedText)));
  // The file first: a recording that cannot be written stops the game
  // before anything opens.
  if (record && !StartRecording(recordPath, TAZU_VERSION, &handlers, &error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    return 1;
  }
  if (!OpenGame(&error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    // Closes the file just begun and gives the clock back; harmless when no recording was asked
    // for.
    StopRecording();
    return 1;
  }
  // After StartRecording, so with --record the handlers passed on are already the recording ones.
  KeepGames(TAZU_VERSION, &handlers);
  const int status = RunWindow(handlers, IconPixels(), &place);
  StopRecording();
  // Only a run that ended with status 0 replaces the remembered size; after a failure the old one
  // stays.
  if (status == 0) SaveWindowState({place.width, place.height, place.fullscreen});
  return status;
}
