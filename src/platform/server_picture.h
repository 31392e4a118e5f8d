// The picture kept by the display server, which scales it into the window
// itself (backend/present_*.cpp, kept apart because Xlib's names clash with
// the platform's own): on X11, through shared memory.
#pragma once
#include "platform/pixels.h"

struct SDL_Window;

// The server's 320x400 pixels for the game to write, or false where it has
// no such copy: SDL's window surface then.
bool OpenServerPicture(SDL_Window* window, PixelTarget* pixels);
// Sends the rows written (count spans of picture rows), then puts them in
// the window at fit: all of the picture and the window's margins when
// whole.
void ServerShow(const RowSpan* sent, int count, const PictureFit& fit, int width, int height,
                bool whole);
void CloseServerPicture();
