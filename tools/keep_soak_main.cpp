// tazu-keep-soak GAMES [SEED]: plays GAMES games headless through the
// game's own keeping of recordings and bests, in the XDG folders it is
// given (never the player's own), and prints what is kept: the recordings
// folder (files, bytes) and the bests file. Two games in three go to the
// goal, with a wrong turn now and then; the rest are given up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"
#include "keep/bests.h"
#include "keep/files.h"
#include "keep/record.h"
#include "keep/recordings.h"
#include "platform/keys.h"
#include "platform/video.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

GameHandlers handlers;
uint64_t rng = 1;

uint32_t Next() {
  rng ^= rng << 13;
  rng ^= rng >> 7;
  rng ^= rng << 17;
  return static_cast<uint32_t>(rng >> 16);
}

void Press(int16_t key, int16_t shift, int ticks) {
  harness::PressThrough(handlers, key, shift, ticks);
}

void PlayToGoal() {
  for (int moves = 0; moves < 5000 && mdlTazu.GoalShown == kFalse; ++moves) {
    int16_t key = 0, shift = 0;
    if (mdlTazu.PlayerCell.floor == kTrapRoomFloor) {
      key = mdlTazu.TrapHoleLevel == 0 ? vbKeyUp : vbKeyDown;
      shift = 1;
    } else if (Next() % 8 == 0 || mdlMake.SolutionPath.empty()) {
      key = static_cast<int16_t>(vbKeyLeft + Next() % 4);
    } else {
      harness::KeyForDigit(mdlMake.SolutionPath[0], &key, &shift);
    }
    Press(key, shift, 9);
  }
}

uintmax_t FolderBytes(const std::string& dir, size_t* files) {
  uintmax_t bytes = 0;
  *files = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    bytes += e.file_size(ec);
    ++*files;
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* data = std::getenv("XDG_DATA_HOME");
  if (argc < 2 || state == nullptr || state[0] != '/' || data == nullptr || data[0] != '/') {
    std::fputs("usage: tazu-keep-soak GAMES [SEED]  (with XDG_STATE_HOME and XDG_DATA_HOME set)\n",
               stderr);
    return 2;
  }
  const long games = std::strtol(argv[1], nullptr, 10);
  rng = argc > 2 ? std::strtoull(argv[2], nullptr, 10) | 1 : 1;
  handlers = GameHandlers{KeyDown, KeyUp, Timer};
  std::string error;
  if (!OpenGame(&error)) {
    std::fprintf(stderr, "tazu-keep-soak: %s\n", error.c_str());
    return 1;
  }
  SetDrawing(false);  // the rules and the files are what is soaked
  KeepGames("soak", &handlers);
  long goals = 0;
  for (long g = 0; g < games && Saving(); ++g) {
    handlers.Tick();
    for (uint32_t i = Next() % 3; i > 0; --i) Press(vbKeyRight, 0, 1);
    Press(vbKeySpace, 0, 2);
    if (Next() % 3 == 0) {
      for (uint32_t i = Next() % 40; i > 0; --i)
        Press(static_cast<int16_t>(vbKeyLeft + Next() % 4), 0, 9);
      Press(vbKeyEscape, 0, 1);
      continue;
    }
    PlayToGoal();
    goals += mdlTazu.GoalShown != kFalse;
    Press(vbKeySpace, 0, 1);
  }
  StopRecording();
  size_t files = 0;
  const uintmax_t bytes = FolderBytes(RecordingsFolder(), &files);
  size_t bestsKept = 0;
  for (const GameResult& r : ReadBests()) bestsKept += r.setBest;
  std::error_code ec;
  std::printf(
      "%ld games, %ld to the goal: %zu recordings kept (%zu of them set a best), %ju bytes; "
      "bests file %ju bytes\n",
      games, goals, files, bestsKept, bytes,
      static_cast<uintmax_t>(std::filesystem::file_size(BestsPath(), ec)));
  return Saving() ? 0 : 1;
}
