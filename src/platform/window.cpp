// The real window (SDL2): caption, message box, timer and keyboard.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

// Shows a surface's image, scaled by the zoom, at a place in the window.
void Show(SDL_Surface* target, Surface& s, int top) {
  if (s.Pixels.empty()) return;
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
      s.Pixels.data(), s.Width, s.Height, 32, s.Width * 4, SDL_PIXELFORMAT_XBGR8888);
  if (image == nullptr) return;
  SDL_Rect to{0, top * zoom, s.Width * zoom, s.Height * zoom};
  if (zoom == 1) SDL_BlitSurface(image, nullptr, target, &to);
  else SDL_BlitScaled(image, nullptr, target, &to);
  SDL_FreeSurface(image);
}

void Present() {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target != nullptr) {
    Show(target, picMain, 0);
    Show(target, picBar, 320);
    SDL_UpdateWindowSurface(window);
  }
  frmMain.Dirty = picMain.Dirty = picBar.Dirty = false;
}

bool AnyDirty() { return picMain.Dirty || picBar.Dirty || frmMain.Dirty; }

void SetIcon(const std::vector<uint32_t>& iconRgba) {
  if (iconRgba.size() != 32 * 32) return;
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
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable.h = 0;
  zoom = ZoomForDisplayHeight(usable.h);
  window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            320 * zoom, 400 * zoom, 0);
  if (window == nullptr) {
    SDL_Quit();
    return false;
  }
  SetIcon(iconRgba);
  // Keys only: no input method between the keyboard and the game.
  SDL_StopTextInput();
  return true;
}

void CloseWindow() {
  SDL_DestroyWindow(window);
  window = nullptr;
  SDL_Quit();
}

// Runs the game's handler for one event; false when the window closes.
bool HandleEvent(const SDL_Event& e, const GameHandlers& handlers, bool* ran) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) Present();
      return true;
    case SDL_KEYDOWN:
      if (handlers.KeyDown != nullptr) {
        handlers.KeyDown(VirtualKey(e.key.keysym.sym), ShiftState(e.key.keysym.mod));
        *ran = true;
      }
      return true;
    case SDL_KEYUP:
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
  Present();
  Uint64 deadline = SDL_GetTicks64() + kTickMs;
  for (;;) {
    bool ran = false;
    const Uint64 now = SDL_GetTicks64();
    const int wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, wait) && !HandleEvent(e, handlers, &ran)) break;
    const Uint64 after = SDL_GetTicks64();
    if (after >= deadline) {
      // Deadlines keep the rate from drifting; a tick more than a period late
      // is dropped rather than made up in a burst.
      deadline = after - deadline >= kTickMs ? after + kTickMs : deadline + kTickMs;
      if (handlers.Tick != nullptr) {
        handlers.Tick();
        ran = true;
      }
    }
    if (ran && AnyDirty()) Present();
  }
  CloseWindow();
  return 0;
}
