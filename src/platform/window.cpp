// The real window (SDL2): caption, message box, timer and keyboard.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/internal.h"

namespace {

SDL_Window* window = nullptr;
std::string caption;
int messageBoxCount = 0;

}  // namespace

bool WindowOpen() { return window != nullptr; }

void SetCaption(const std::string& utf8) {
  caption = utf8;
  if (window != nullptr) SDL_SetWindowTitle(window, caption.c_str());
}

const std::string& Caption() { return caption; }

void ShowMessageBox(const std::string& utf8) {
  ++messageBoxCount;
  if (window != nullptr)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), utf8.c_str(), window);
}

int MessageBoxCount() { return messageBoxCount; }

int ZoomForDisplayHeight(int usableHeight) {
  const int z = usableHeight / 1000;
  return z < 1 ? 1 : z;
}

namespace {

// Windows virtual-key codes, which the game's key handling expects.
int16_t VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<int16_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<int16_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<int16_t>(112 + (key - SDLK_F1));
  if (key >= SDLK_F13 && key <= SDLK_F24) return static_cast<int16_t>(124 + (key - SDLK_F13));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<int16_t>(97 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 255;  // any other key: one fixed code, never an arrow's
  }
}

int16_t ShiftState(Uint16 mod) {
  int state = 0;
  if (mod & KMOD_SHIFT) state += 1;
  if (mod & KMOD_CTRL) state += 2;
  if (mod & KMOD_ALT) state += 4;
  return static_cast<int16_t>(state);
}

constexpr Uint64 kTickMs = 40;
int zoom = 1;

// What the window shows: the surface SDL gave us, where the picture lies in
// it, and the bar as last shown, to send only its changed rows.
struct Screen {
  SDL_Surface* target = nullptr;
  int width = 0, height = 0;
  PictureFit fit;
  bool stale = true;  // margins and picture to be painted afresh
  std::vector<Color> shownBar;
  SDL_Surface* viewImage = nullptr;  // wrappers for odd pixel formats only
  SDL_Surface* barImage = nullptr;
};
Screen screen;
WindowKeys windowKeys;

// Surfaces for SDL's own blit, made once and remade only if the pixels move.
SDL_Surface* Wrapper(SDL_Surface** image, Surface& s) {
  if (*image != nullptr && (*image)->pixels == s.Pixels.data()) return *image;
  SDL_FreeSurface(*image);
  *image = SDL_CreateRGBSurfaceWithFormatFrom(s.Pixels.data(), s.Width, s.Height, 32, s.Width * 4,
                                              SDL_PIXELFORMAT_XBGR8888);
  return *image;
}

// A channel of 8 bits at a byte boundary, or -1.
int ChannelShift(Uint32 mask) {
  for (int shift = 0; shift <= 24; shift += 8)
    if (mask == 0xFFu << shift) return shift;
  return -1;
}

bool DirectTarget(const SDL_Surface* t, PixelTarget* p) {
  const SDL_PixelFormat* f = t->format;
  if (f->BytesPerPixel != 4 || t->pitch % 4 != 0) return false;
  p->redShift = ChannelShift(f->Rmask);
  p->greenShift = ChannelShift(f->Gmask);
  p->blueShift = ChannelShift(f->Bmask);
  if (p->redShift < 0 || p->greenShift < 0 || p->blueShift < 0) return false;
  p->pixels = static_cast<uint32_t*>(t->pixels);
  p->pitch = t->pitch / 4;
  p->width = t->w;
  p->height = t->h;
  p->opaque = f->Amask;
  return true;
}

// Shows a surface drawn on since it was last shown, or all of it when the
// window is new; returns the window rectangle it covers (empty when nothing
// changed). With a copy of what was shown only the rows that differ go:
// worth it for the bar, whose lines are drawn again with nothing new; the
// view changes all over whenever it is drawn.
SDL_Rect Show(Surface& s, std::vector<Color>* shown, SDL_Surface** image, int top, bool whole,
              bool direct, const PixelTarget& pixels) {
  if (s.Pixels.empty() || (!whole && !s.Dirty)) return {0, 0, 0, 0};
  RowSpan rows{0, s.Height};
  if (shown != nullptr) {
    if (whole) shown->clear();
    rows = ChangedRows(s, shown);
    if (rows.end <= rows.first) return {0, 0, 0, 0};
  }
  const PictureFit& fit = screen.fit;
  SDL_Rect to{fit.left, fit.top + (top + rows.first) * fit.scale, s.Width * fit.scale,
              (rows.end - rows.first) * fit.scale};
  if (direct) {
    ShowRows(s, rows, top, fit, pixels);
  } else if (SDL_Surface* from = Wrapper(image, s)) {
    SDL_Rect part{0, rows.first, s.Width, rows.end - rows.first};
    SDL_BlitScaled(from, &part, screen.target, &to);
  }
  const SDL_Rect all{0, 0, screen.width, screen.height};
  SDL_Rect clipped{0, 0, 0, 0};
  SDL_IntersectRect(&to, &all, &clipped);
  return clipped;
}

// Puts what changed on the screen. After a resize or an expose the whole
// window goes: the margins black, both surfaces.
void Present(bool exposed) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) return;
  if (target != screen.target || target->w != screen.width || target->h != screen.height)
    screen.stale = true;
  const bool whole = screen.stale;
  if (whole) {
    screen.target = target;
    screen.width = target->w;
    screen.height = target->h;
    screen.fit = FitPicture(target->w, target->h);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    screen.stale = false;
  }
  if (whole || picMain.Dirty || picBar.Dirty) {
    PixelTarget pixels;
    const bool direct = DirectTarget(target, &pixels);
    // Our own loop writes the pixels; SDL's blit locks for itself.
    const bool lock = direct && SDL_MUSTLOCK(target);
    if (!lock || SDL_LockSurface(target) == 0) {
      if (lock) pixels.pixels = static_cast<uint32_t*>(target->pixels);
      SDL_Rect rects[2];
      int n = 0;
      const SDL_Rect view = Show(picMain, nullptr, &screen.viewImage, 0, whole, direct, pixels);
      if (view.w > 0 && view.h > 0) rects[n++] = view;
      const SDL_Rect bar =
          Show(picBar, &screen.shownBar, &screen.barImage, 320, whole, direct, pixels);
      if (bar.w > 0 && bar.h > 0) rects[n++] = bar;
      if (lock) SDL_UnlockSurface(target);
      if (whole || exposed) SDL_UpdateWindowSurface(window);
      else if (n > 0) SDL_UpdateWindowSurfaceRects(window, rects, n);
    }
  } else if (exposed) {
    // The window's pixels are still ours; the server only lost its copy.
    SDL_UpdateWindowSurface(window);
  }
  frmMain.Dirty = picMain.Dirty = picBar.Dirty = false;
}

bool AnyDirty() { return picMain.Dirty || picBar.Dirty || frmMain.Dirty; }

void SetIcon(const std::vector<uint32_t>& iconRgba) {
  if (iconRgba.size() != size_t{32} * 32) return;
  // 0xAABBGGRR words are SDL's packed ABGR8888.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(iconRgba.data()), 32,
                                                         32, 32, 32 * 4, SDL_PIXELFORMAT_ABGR8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The game's own path, so the advice works from a build tree and installed.
std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "tazu";
  return std::string(path, static_cast<size_t>(n));
}

int NoDisplay() {
  std::fprintf(stderr,
               "tazu: no display found; start it from a desktop session, or under a virtual X "
               "server with: xvfb-run %s\n",
               SelfPath().c_str());
  return 1;
}

// A display is named but cannot be opened: name it, it is likely mistyped
// or its server is gone.
int CannotOpenDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string name = x11 != nullptr ? x11 : (wayland != nullptr ? wayland : "");
  std::fprintf(stderr,
               "tazu: cannot open display %s; check that its server is running and that "
               "DISPLAY names it, or use a virtual X server: xvfb-run %s\n",
               name.c_str(), SelfPath().c_str());
  return 1;
}

bool OpenWindow(const std::vector<uint32_t>& iconRgba, bool forcedDriver) {
  // Left to itself SDL falls back to an invisible offscreen window when the
  // display cannot be reached; only a real display will do, unless a driver
  // was asked for by name.
  if (!forcedDriver) {
    std::string drivers = std::getenv("DISPLAY") != nullptr ? "x11" : "";
    if (std::getenv("WAYLAND_DISPLAY") != nullptr)
      drivers += drivers.empty() ? "wayland" : ",wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Quit();  // also shuts down what SDL had set up before failing (D-Bus)
    return false;
  }
  // On X11 SDL's default window surface is a texture drawn by its GL
  // renderer, which without a GPU is a multi-threaded software rasteriser
  // costing ten times what showing the pixels does; the shared-memory
  // image is the cheap way. Wayland has no such image, so keep its default.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable.h = 0;
  zoom = ZoomForDisplayHeight(usable.h);
  window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            320 * zoom, 400 * zoom, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) {
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(window, kPictureWidth, kPictureHeight);
  SetIcon(iconRgba);
  // Keys only: no input method between the keyboard and the game.
  SDL_StopTextInput();
  return true;
}

void CloseWindow() {
  SDL_FreeSurface(screen.viewImage);
  SDL_FreeSurface(screen.barImage);
  screen = Screen{};
  windowKeys = WindowKeys{};
  // While it waits for events SDL wakes itself with a message to the window
  // sent on a second X connection. One may still be on its way when the
  // close request arrives, and reaching a window already destroyed it is an
  // X error that ends the game with status 1. Hidden, and given a moment
  // before it is destroyed, the window outlives it.
  SDL_HideWindow(window);
  SDL_Delay(20);
  SDL_DestroyWindow(window);
  window = nullptr;
  SDL_Quit();
}

void ToggleFullscreen() {
  const Uint32 desktop = SDL_WINDOW_FULLSCREEN_DESKTOP;
  bool full = (SDL_GetWindowFlags(window) & desktop) == desktop;
  // SDL's flags miss the window manager's own fullscreen: a window that
  // covers its whole display is fullscreen too, and SDL is told so first,
  // so that one key leaves it.
  SDL_Rect display, at;
  if (!full && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
    SDL_GetWindowPosition(window, &at.x, &at.y);
    SDL_GetWindowSize(window, &at.w, &at.h);
    if (SDL_RectEquals(&display, &at)) {
      SDL_SetWindowFullscreen(window, desktop);
      full = true;
    }
  }
  SDL_SetWindowFullscreen(window, full ? 0 : desktop);
}

// F11 and Alt+Enter toggle fullscreen and never reach the game.
bool IsWindowKey(const SDL_KeyboardEvent& k) {
  const int16_t code = VirtualKey(k.keysym.sym);
  const WindowKeyResult r = WindowKey(&windowKeys, code, ShiftState(k.keysym.mod),
                                      k.type == SDL_KEYDOWN, k.repeat != 0);
  if (r.toggle) ToggleFullscreen();
  return r.swallowed;
}

// Runs the game's handler for one event; false when the window closes.
bool HandleEvent(const SDL_Event& e, const GameHandlers& handlers, bool* ran) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      // A new size means a new window surface, with nothing on it yet.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) screen.stale = true;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || screen.stale) Present(true);
      return true;
    case SDL_KEYDOWN:
      if (IsWindowKey(e.key)) return true;
      if (handlers.KeyDown != nullptr) {
        handlers.KeyDown(VirtualKey(e.key.keysym.sym), ShiftState(e.key.keysym.mod));
        *ran = true;
      }
      return true;
    case SDL_KEYUP:
      if (IsWindowKey(e.key)) return true;
      if (handlers.KeyUp != nullptr) {
        handlers.KeyUp(VirtualKey(e.key.keysym.sym), ShiftState(e.key.keysym.mod));
        *ran = true;
      }
      return true;
    default:
      return true;
  }
}

}  // namespace

int RunWindow(const GameHandlers& handlers, const std::vector<uint32_t>& iconRgba) {
  const bool forcedDriver = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!forcedDriver && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr)
    return NoDisplay();
  if (!OpenWindow(iconRgba, forcedDriver)) return CannotOpenDisplay();
  Present(false);
  Uint64 deadline = SDL_GetTicks64() + kTickMs;
  for (;;) {
    // Events wait for the tick: a held key's auto-repeats then cost no
    // wakeup of their own, and the handlers still see keys and ticks in the
    // order they came.
    const Uint64 now = SDL_GetTicks64();
    if (now < deadline) SDL_Delay(static_cast<Uint32>(deadline - now));
    bool open = true, ran = false;
    SDL_Event e;
    while (open && SDL_PollEvent(&e)) open = HandleEvent(e, handlers, &ran);
    if (!open) break;
    // Deadlines keep the rate from drifting; a tick more than a period late
    // is dropped rather than made up in a burst.
    const Uint64 after = SDL_GetTicks64();
    deadline = after >= deadline + kTickMs ? after + kTickMs : deadline + kTickMs;
    if (handlers.Tick != nullptr) {
      handlers.Tick();
      ran = true;
    }
    if (ran && AnyDirty()) Present(false);
  }
  CloseWindow();
  return 0;
}
