// WM_NAME on X11. SDL sets _NET_WM_NAME right, but WM_NAME gets the title
// in the locale's encoding, which a game that never sets its locale leaves
// as the UTF-8 bytes, labelled STRING (Latin-1): older tools and window
// managers showed mojibake. Compound text says what it holds; a title it
// cannot hold goes as UTF8_STRING.
//
// And the X server going away mid-game: Xlib's own message names no game,
// so ours says what ended, in the game's one-line form.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <cstdio>
#include <cstdlib>

#include "platform/x11_title.h"

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib ends the process after this returns; nothing of the display can be
// used any more, so nothing else is tried.
int DisplayGone(Display*) {
  std::fputs(
      "tazu: the display went away (its X server ended or the connection broke); the game "
      "ends, with its bests and recordings as saved\n",
      stderr);
  std::_Exit(1);
}

}  // namespace
#endif

void LabelX11Title(SDL_Window* window, const char* utf8) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  static bool watching = false;
  if (!watching) XSetIOErrorHandler(DisplayGone);
  watching = true;
  Display* display = info.info.x11.display;
  char* list[] = {const_cast<char*>(utf8)};
  XTextProperty name;
  if (Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &name) != Success &&
      Xutf8TextListToTextProperty(display, list, 1, XUTF8StringStyle, &name) != Success)
    return;
  XSetWMName(display, info.info.x11.window, &name);
  XFree(name.value);
  XFlush(display);
#else
  (void)window;
  (void)utf8;
#endif
}
