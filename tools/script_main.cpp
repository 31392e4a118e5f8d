// tazu-script [FILE]: runs a scenario from FILE, or from standard input.
#include <iostream>
#include <string>
#include <string_view>

#include "platform/lines.h"
#include "platform/program.h"
#include "runner/script.h"

// Reads a scenario line by line and hands it to RunScriptLines, whose result becomes the exit
// status. Help and version answer before any input is opened; wrong usage exits with 2 and
// unreadable input with 1.
int main(int argc, char** argv) {
  StartProgram(&argc, &argv);
  // Stays empty unless there is exactly one argument, so --help with anything after it ends in the
  // usage error.
  const std::string_view arg = argc == 2 ? argv[1] : "";
  if (arg == "--help") {
    std::cout << "usage: tazu-script [FILE]\n"
                 "       tazu-script --help | --version\n"
                 "\n"
                 "Runs tazu without a window from a scenario in FILE (or standard input):\n"
                 "keys, ticks and state settings, one a line; a recording made by\n"
                 "'tazu --record FILE' replays the game it recorded. See man 1 tazu-script.\n";
    return 0;
  }
  if (arg == "--version") {
    std::cout << "tazu-script " << TAZU_VERSION << "\n";
    return 0;
  }
  // A lone "-" is not taken as an option and is opened as a file name.
  if (argc > 2 || (arg.size() > 1 && arg[0] == '-')) {
    std::cerr << "usage: tazu-script [FILE]\n";
    return 2;
  }
  LineReader in;
  std::string error;
  const bool opened = argc == 2
                          ? OpenLines(argv[1], kLargestScript, kLongestScriptLine, &in, &error)
                          : OpenStandardInput(kLargestScript, kLongestScriptLine, &in, &error);
  if (!opened) {
    std::cerr << "tazu-script: cannot read " << (argc == 2 ? argv[1] : "standard input") << " ("
              << error << ")\n";
    return 1;
  }
  // The status is kept so that the input can be closed before returning.
  const int status = RunScriptLines(&in, std::cout, std::cerr);
  CloseLines(&in);
  return status;
}
