// The program's start where the command line is already bytes (UTF-8 on
// the desktops the game runs on) and the streams are ready.
#include "platform/program.h"

std::vector<std::string> StartProgram(int argc, char** argv) { return {argv, argv + argc}; }
