// WM_NAME on X11. SDL sets _NET_WM_NAME right, but WM_NAME gets the title
// in the locale's encoding, which a game that never sets its locale leaves
// as the UTF-8 bytes, labelled STRING (Latin-1): older tools and window
// managers showed mojibake. Compound text says what it holds; a title it
// cannot hold goes as UTF8_STRING.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include "platform/x11_title.h"

void LabelX11Title(SDL_Window* window, const char* utf8) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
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
