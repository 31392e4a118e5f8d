// The scenario runner: drives the game headless from a small command
// language, one command a line (docs/scenario-runner.md).
#pragma once
#include <iosfwd>

// Runs the script from in on a freshly opened game. Results of `state` and
// `maze` go to out, the reason for stopping to err. Returns 0 when every line
// ran, 1 when the game could not open or a file could not be written, 2 at
// the first bad line (nothing after it runs).
int RunScript(std::istream& in, std::ostream& out, std::ostream& err);
