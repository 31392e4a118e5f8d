#include "shell/replay.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "assets/assets.h"
#include "shell/script.h"
#include "shell/shell.h"

namespace {

// Keys of the replay itself; the game gets only the recording's.
constexpr int16_t kKeyPlus = 187, kKeyPadPlus = 107, kKeyMinus = 189, kKeyPadMinus = 109;

struct ReplayState {
  std::vector<std::string> lines;
  size_t next = 0;  // the next line to run
  bool paused = false, ended = false;
  int quarters = kRealSpeedQuarters;
  int credit = 0;  // quarter ticks owed
  int status = 0;
};
ReplayState replay;

void Say(const std::string& what) {
  std::printf("replay: %s at tick %lld\n", what.c_str(), static_cast<long long>(ScriptTicks()));
  std::fflush(stdout);
}

// Runs lines up to and including the next one that ticks.
void OneTick() {
  while (replay.next < replay.lines.size()) {
    bool ticked = false;
    const size_t at = replay.next++;
    replay.status = RunScriptLine(replay.lines[at], static_cast<int>(at + 1), std::cerr, &ticked);
    if (replay.status != 0) {
      if (replay.status == kScriptQuit) replay.status = 0;
      RequestClose();
      break;
    }
    if (ticked) return;
  }
  if (!replay.ended) {
    replay.ended = true;
    Say("ended");
  }
}

std::string Speed() {
  const int q = replay.quarters;
  if (q % 4 == 0) return std::to_string(q / 4) + "x";
  return q == 2 ? "1/2x" : "1/4x";
}

void ReplayTick() {
  if (replay.paused || replay.ended) return;
  replay.credit += replay.quarters;
  while (replay.credit >= 4 && !replay.ended && replay.status == 0) {
    replay.credit -= 4;
    OneTick();
  }
}

void ReplayKeyDown(int16_t keyCode, int16_t) {
  switch (keyCode) {
    case vbKeySpace:
      replay.paused = !replay.paused;
      replay.credit = 0;
      Say(replay.paused ? "paused" : "playing");
      break;
    case vbKeyRight:
      if (replay.paused && !replay.ended) {
        OneTick();
        Say("stepped");
      }
      break;
    case kKeyPlus:
    case kKeyPadPlus:
      if (replay.quarters < kFastestQuarters) replay.quarters *= 2;
      Say("speed " + Speed());
      break;
    case kKeyMinus:
    case kKeyPadMinus:
      if (replay.quarters > kSlowestQuarters) replay.quarters /= 2;
      Say("speed " + Speed());
      break;
    case vbKeyEscape: RequestClose(); break;
    default: break;
  }
}

void ReplayKeyUp(int16_t, int16_t) {}

// As the window closes the script ends; a line that failed is the status.
int ReplayClosing(int status) {
  EndScript();
  return status != 0 ? status : replay.status;
}

}  // namespace

int RunReplay(const std::string& path, int scale, WindowPlace* place) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tazu: cannot read the recording %s\n", path.c_str());
    return 1;
  }
  replay = ReplayState{};
  std::string line;
  while (std::getline(in, line)) replay.lines.push_back(line);
  if (replay.lines.empty() || !replay.lines[0].starts_with("# tazu ") ||
      replay.lines[0].find(" recording") == std::string::npos) {
    std::fprintf(stderr, "tazu: %s: line 1: not a tazu recording\n", path.c_str());
    return 2;
  }
  // The dry run: every line, headless, nothing drawn.
  std::ostringstream out, err;
  SetDrawing(false);
  const bool opened = BeginScript(out, err);
  int status = opened ? 0 : 1;
  for (size_t i = 0; opened && status == 0 && i < replay.lines.size(); ++i) {
    // Shots wait for the real run.
    if (replay.lines[i].starts_with("shot ")) continue;
    status = RunScriptLine(replay.lines[i], static_cast<int>(i + 1), err, nullptr);
    if (status == kScriptQuit) {
      status = 0;
      break;
    }
  }
  EndScript();
  SetDrawing(true);
  if (status != 0) {
    std::string why = err.str();
    const std::string prefix = "tazu-script: ";
    if (why.starts_with(prefix)) why = why.substr(prefix.size());
    while (!why.empty() && why.back() == '\n') why.pop_back();
    std::fprintf(stderr, "tazu: %s: %s\n", path.c_str(), why.c_str());
    return status;
  }

  if (!BeginScript(std::cout, std::cerr)) return 1;
  GameHandlers handlers;
  handlers.KeyDown = ReplayKeyDown;
  handlers.KeyUp = ReplayKeyUp;
  handlers.Tick = ReplayTick;
  // The card as in the game; while it shows the window runs no tick, so
  // the replay waits under it.
  handlers.CardKey = CardKey;
  handlers.Closing = ReplayClosing;
  return RunWindow(handlers, IconPixels(), scale, place);
}
