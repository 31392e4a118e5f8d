// The scenario runner: drives the game headless from a small command
// language, one command a line (docs/scenario-runner.md).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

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
