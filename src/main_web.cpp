// tazu in a web page: the game as on the desktop, its options from the
// page's link (the page passes them as arguments), its loop driven by the
// browser's timers one tick at a time.
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "assets/assets.h"
#include "keep/bests.h"
#include "keep/bindings.h"
#include "keep/conf.h"
#include "keep/files.h"
#include "keep/record.h"
#include "keep/recordings.h"
#include "keep/settings.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "runner/replay.h"
#include "shell/shell.h"
#include "state/codes.h"
#include "state/language.h"
#include "state/state.h"

namespace {

// What the page asks for: --lang CODE, --seed N, --difficulty 0|1|2,
// --replay FILE. The page makes these itself; anything else is its fault.
struct Options {
  std::string language, replayPath;
  std::optional<uint32_t> seed;
  int16_t difficulty = 0;
};
Options options;
Bindings bindings;
bool firstStart = false;
WindowPlace place;

// A hidden tab runs no tick, as a stalled game does: its next tick is
// late and dropped, never made up. While hidden the loop only looks.
constexpr int kHiddenLookMs = 100;

// What the page is told, and asked (page.js).
EM_JS(int, PageHidden, (), { return document.hidden || !!window.tazuHold ? 1 : 0; });
EM_JS(void, TellPageStarted, (), {
  if (window.tazuStarted) window.tazuStarted();
});
EM_JS(void, TellPageClosed, (int status), {
  if (window.tazuClosed) window.tazuClosed(status);
});
EM_JS(void, TellPageReplayRefused, (int status), {
  if (window.tazuReplayFailed) window.tazuReplayFailed(status);
});

bool hidden = false;

void Frame(void*) {
  if (PageHidden() != 0) {
    // A hidden page may be closed before it plays on: what the recordings
    // hold back goes to the files now.
    if (!hidden) FlushRecordings();
    hidden = true;
    emscripten_set_timeout(Frame, kHiddenLookMs, nullptr);
    return;
  }
  hidden = false;
  if (!StepWindow()) {
    const int status = CloseWindow();
    TellPageClosed(status);
    return;
  }
  const int wait = std::max(1, UntilTick());
  emscripten_set_timeout(Frame, wait, nullptr);
}

bool WindowOpened(GameHandlers* handlers) {
  KeepGames(TAZU_VERSION, handlers);
  UseBindings(bindings, handlers);
  // A new player is shown the keys once, over the title.
  if (firstStart) CardKey(vbKeyF1, 0);
  return true;
}

int WindowClosing(int status) {
  StopRecording();
  return status;
}

bool Number(std::string_view s, uint32_t* v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc{} && end == s.data() + s.size();
}

bool ReadOptions(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i], value = argv[i + 1];
    uint32_t n = 0;
    if (name == "--lang" && SetLanguage(value)) {
      options.language = value;
    } else if (name == "--seed" && Number(value, &n)) {
      options.seed = n;
    } else if (name == "--difficulty" && Number(value, &n) && n <= 2) {
      options.difficulty = static_cast<int16_t>(n);
    } else if (name == "--replay") {
      options.replayPath = value;
    } else {
      std::fprintf(stderr, "tazu: the page asked for '%s %s'\n", argv[i], argv[i + 1]);
      return false;
    }
  }
  return argc % 2 == 1;
}

}  // namespace

// For the page's panel: the bests and the last games, as `tazu --scores
// --json` prints them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tazu_scores_json() {
  static std::string text;
  const auto names = KeptRecordings();
  const std::string last = names.empty() ? std::string() : names.back();
  text = ScoresJson(ReadBests(), last);
  return text.c_str();
}

// For the page, writing back its copy of the bests over what another tab
// wrote meanwhile: the tab's bests merged with theirs, each read from the
// files the page gave (base: what the tab's copy was made from). Empty when
// a file cannot be read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tazu_merge_bests(const char* basePath,
                                                             const char* theirsPath) {
  static std::string text;
  // As large as a bests file is ever read.
  constexpr size_t kLargest = 16 << 20;
  std::string base, ours, theirs, error;
  const std::string path = BestsPath();
  text.clear();
  if (!path.empty() && ReadWhole(basePath, kLargest, &base, &error) != ReadStatus::Failed &&
      ReadWhole(path, kLargest, &ours, &error) == ReadStatus::Read &&
      ReadWhole(theirsPath, kLargest, &theirs, &error) == ReadStatus::Read)
    text = MergeBests(base, ours, theirs);
  return text.c_str();
}

// For the page's tests, which walk the maze's own route to the goal as the
// game's soak tools do: the route's next step (a direction digit, or - at
// the goal), the floor, the heading, the trap room's hole, whether the
// goal shows, whether a move is under way (the tests wait on its start
// and its end), how many steps the route has left and whether a game is
// in play.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tazu_route() {
  static std::string text;
  const TazuModule& t = mdlTazu;
  text = (mdlMake.SolutionPath.empty() ? std::string("-") : mdlMake.SolutionPath.substr(0, 1)) +
         " " + std::to_string(t.PlayerCell.floor) + " " + std::to_string(t.Heading) + " " +
         std::to_string(t.TrapHoleLevel) + " " + std::to_string(t.GoalShown) + " " +
         (t.Action != kActNone || t.ActionFrames != 0 ? "1" : "0") + " " +
         std::to_string(mdlMake.SolutionPath.size()) + " " + (t.Playing != kFalse ? "1" : "0");
  return text.c_str();
}

int main(int argc, char** argv) {
  if (!ReadOptions(argc, argv)) return 2;
  const Options& o = options;

  const ConfFile conf = ReadConf();
  std::vector<std::string> unused;
  bindings = ReadBindings(conf, std::nullopt, &unused);
  for (const std::string& m : ConfMessages(conf, std::nullopt)) Warn(m);

  const bool replay = !o.replayPath.empty();
  // A replay keeps nothing, not even the settings file.
  if (replay) SetSaving(false);
  SettingOptions given;
  given.lang = o.language;
  const Settings settings = WithOptions(LoadSettings(conf, true), given);
  if (!settings.save) SetSaving(false);
  SetLanguage(settings.lang);
  RecordLanguage(settings.lang);

  // The page scales the picture itself: the window is the picture.
  constexpr int kPageScale = 1;
  bool opened = false;
  std::string error;
  if (replay) {
    GameHandlers handlers;
    if (const int status = PrepareReplay(o.replayPath, &handlers); status != 0) {
      TellPageReplayRefused(status);
      return status;
    }
    opened = OpenWindow(handlers, IconPixels(), kPageScale, &place);
  } else {
    GameHandlers handlers;
    handlers.KeyDown = KeyDown;
    handlers.KeyUp = KeyUp;
    handlers.Tick = Timer;
    handlers.CardKey = CardKey;
    handlers.Unfocused = Unfocused;
    handlers.Opened = WindowOpened;
    handlers.Closing = WindowClosing;
    firstStart = settings.firstStart;
    PauseWhenUnfocused(settings.pauseUnfocused);
    if (o.seed.has_value()) ChooseSeed(*o.seed);
    if (!OpenGame(&error) || !ChooseLanguage(settings.lang, &error)) {
      std::fprintf(stderr, "tazu: %s\n", error.c_str());
      return 1;
    }
    // A link's difficulty, chosen on the title as Left and Right would.
    mdlTazu.Difficulty = o.difficulty;
    opened = OpenWindow(handlers, IconPixels(), kPageScale, &place);
  }
  if (!opened) return 1;
  TellPageStarted();
  Frame(nullptr);
  return 0;
}
