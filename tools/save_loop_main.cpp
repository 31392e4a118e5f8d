// tazu-save-loop: saves game results through the game's own bests file code,
// for the crash-safety tests.
//   tazu-save-loop save FIRST COUNT   saves results with seeds FIRST,
//                                     FIRST+1, ...; prints "saved SEED" once
//                                     each save has returned
//   tazu-save-loop check              reads the bests file: "good" and the
//                                     seeds in file order, or "bad: why"
// It works only on an XDG_DATA_HOME given to it, never the player's own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "keep/bests.h"
#include "keep/files.h"
#include "platform/files.h"
#include "platform/program.h"

namespace {

int Usage() {
  std::fputs("usage: tazu-save-loop save FIRST COUNT | check  (with XDG_DATA_HOME set)\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  StartProgram(&argc, &argv);
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data == nullptr || !IsAbsolutePath(data)) return Usage();
  // As in the game: a file-size limit is a failed write, not the end.
  SurviveFileSizeLimit();
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "save" && argc == 4) {
    const unsigned long first = std::strtoul(argv[2], nullptr, 10);
    const long count = std::strtol(argv[3], nullptr, 10);
    for (long i = 0; i < count; ++i) {
      GameResult r;
      r.date = LocalStamp();
      r.score = static_cast<int16_t>(i % 1000);
      r.seconds = 60;
      r.seed = static_cast<uint32_t>(first + static_cast<unsigned long>(i));
      r.chosenSeed = true;  // never a best, so the oldest are the first to go
      if (!SaveResult(&r)) return 1;
      std::printf("saved %u\n", r.seed);
      std::fflush(stdout);
    }
    return 0;
  }
  if (mode == "check" && argc == 2) {
    std::string text, error;
    const ReadStatus read = ReadWhole(BestsPath(), 16 << 20, &text, &error);
    if (read == ReadStatus::Missing) {
      std::puts("good");
      return 0;
    }
    if (read == ReadStatus::Failed) {
      std::printf("bad: %s\n", error.c_str());
      return 1;
    }
    const ParsedBests p = ParseBests(text);
    if (p.status != BestsStatus::Good) {
      std::printf("bad: line %d: %s\n", p.badLine, p.why.c_str());
      return 1;
    }
    std::puts("good");
    for (const GameResult& g : p.games) std::printf("%u\n", g.seed);
    return 0;
  }
  return Usage();
}
