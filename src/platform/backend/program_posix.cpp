// The program's start where the command line is already bytes (UTF-8 on
// the desktops the game runs on) and the streams are ready as they are.
#include "platform/program.h"

void StartProgram(int* /*argc*/, char*** /*argv*/) {}
