// The caption where there is no WM_NAME to mend: SDL's title is all there is.
#include "platform/x11_title.h"

void LabelX11Title(SDL_Window*, const char*) {}
