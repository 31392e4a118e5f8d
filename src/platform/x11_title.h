// The X11 window's WM_NAME, readable by every client (x11_title.cpp, kept
// apart because Xlib's names clash with the platform's own).
#pragma once

struct SDL_Window;

// Labels the window's WM_NAME with the encoding of what it holds: SDL 2.26
// stores the UTF-8 title there as if it were Latin-1. No-op off X11.
void LabelX11Title(SDL_Window* window, const char* utf8);
