// The scenario runner: drives the game headless from a small command
// language, one command a line (docs/scenario-runner.md).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

struct LineReader;

// Runs the script from in on a freshly opened game. Results of `state` and
// `maze` go to out, the reason for stopping to err. Returns 0 when every line
// ran, 1 when the game could not open or a file could not be written, 2 at
// the first bad line (nothing after it runs).
int RunScript(std::istream& in, std::ostream& out, std::ostream& err);

// The same a line at a time, for the window's replay: BeginScript opens the
// game (false, with the reason on err, when it cannot), RunScriptLine runs
// one line numbered from 1 and returns as RunScript does, saying whether it
// ran a tick, or kScriptQuit for a line that ends the run as Ctrl+Q does
// (the run then ends with status 0); EndScript gives the game back its own
// clock and seeds.
constexpr int kScriptQuit = -1;
bool BeginScript(std::ostream& out, std::ostream& err);
int RunScriptLine(std::string line, int number, std::ostream& err, bool* ticked);
int64_t ScriptTicks();  // ticks run since BeginScript
void EndScript();

// A recording opens with this header ("# tazu VERSION recording..."). A
// recording is data: whatever its lines say, it writes no file (its `shot`
// lines are skipped, with one line on err), and a last line cut short, as
// a full disk leaves it, is left out with one line.
bool IsRecordingHeader(std::string_view line);

// The most ticks a run takes in all: a day of play. A line past it stops
// the run (status 2) before running any of its ticks.
constexpr int64_t kMostScriptTicks = 25LL * 60 * 60 * 24;
void LimitScriptTicks(int64_t most);  // for the fuzz targets; the default above

// The longest line and the largest file or input the runner reads.
constexpr size_t kLongestScriptLine = 65536;
constexpr uint64_t kLargestScript = 64ULL << 20;

// RunScript over lines read as they go (tazu-script's file or standard
// input); a line too long, too much input or a read error stops it with
// one line.
int RunScriptLines(LineReader* in, std::ostream& out, std::ostream& err);
