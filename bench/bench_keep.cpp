// The time a save adds at the goal: one result into the bests file (lock,
// read, write a temporary file, fsync, rename, fsync the folder) with 0,
// 100 and 1000 games already in it. The folder is a temporary one under
// $TMPDIR (/tmp by default): put it on the disk to be measured.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "keep/bests.h"
#include "keep/files.h"

namespace {

void BM_SaveResultAtTheGoal(benchmark::State& state) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/tazu-bench.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("XDG_DATA_HOME", pattern.c_str(), 1);
  SetSaving(true);
  GameResult r;
  r.date = "2026-01-01 10:00:00";
  r.score = 400;
  r.seconds = 100;
  r.chosenSeed = true;
  for (int64_t i = 0; i < state.range(0); ++i) SaveResult(&r);
  // Kept at the size asked for: the oldest go as new ones come.
  std::string text = FormatBests(ParseBests([&] {
                                   std::string t, e;
                                   ReadWhole(BestsPath(), 16 << 20, &t, &e);
                                   return t;
                                 }())
                                     .games);
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    WriteSafely(BestsPath(), text, &error);
    state.ResumeTiming();
    if (!SaveResult(&r)) state.SkipWithError("the save failed");
  }
  std::filesystem::remove_all(pattern);
  unsetenv("XDG_DATA_HOME");
}
BENCHMARK(BM_SaveResultAtTheGoal)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace
