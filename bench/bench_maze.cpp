#include <benchmark/benchmark.h>

#include "game/rules.h"
#include "maze/maze.h"
#include "platform/random.h"
#include "state/state.h"

// What the space bar costs on Hard before the first view: a 3x14x14 maze and
// its contents.
static void BM_MakeMazeAndContentsHard(benchmark::State& state) {
  ResetAllState();
  mdlTazu.Difficulty = 2;
  uint32_t seed = 1;
  for (auto _ : state) {
    SetFixedSeed(true, seed++);
    MakeMaze(3, 14, 14, 0, 0, 0);
    PlaceContents();
    benchmark::DoNotOptimize(mdlTazu.Contents.data.data());
  }
  SetFixedSeed(false, 0);
}
BENCHMARK(BM_MakeMazeAndContentsHard)->Unit(benchmark::kMicrosecond);
