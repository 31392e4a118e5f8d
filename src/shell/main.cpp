// tazu: the game. No command line, no files: the keyboard in, the window out.
#include <cstdio>
#include <string>

#include "assets/assets.h"
#include "platform/platform.h"
#include "shell/shell.h"

int main() {
  std::string error;
  if (!OpenGame(&error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    return 1;
  }
  GameHandlers handlers;
  handlers.KeyDown = KeyDown;
  handlers.KeyUp = KeyUp;
  handlers.Tick = Timer;
  return RunWindow(handlers, IconPixels());
}
