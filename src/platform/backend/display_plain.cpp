// The display where SDL knows the only one there is (Windows, a browser):
// its own choice of driver, and its own reason when the window cannot open.
#include <SDL.h>

#include <string>

#include "platform/internal.h"
#include "platform/messages.h"

bool ChooseDisplay() { return true; }

void SayCannotOpenDisplay() {
  std::fprintf(stderr, "tazu: cannot open a window: %s\n", SDL_GetError());
}
