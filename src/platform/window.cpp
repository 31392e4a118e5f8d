// The real window (SDL2), its life and loop: the caption and message box,
// the window made to fit and placed as it was left, fullscreen, the events
// and the tick. What it shows is screen.cpp's, its keys come through
// sdl_keys.cpp, and which display it opens on is the backend's.
#include "platform/window.h"

#include <SDL.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/internal.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/video.h"
#include "platform/x11_title.h"

namespace {

SDL_Window* window = nullptr;
std::string caption, captionNote;
int messageBoxCount = 0;

#ifdef SIGHUP
void HangUp(int) { std::raise(SIGTERM); }
#endif

}  // namespace

namespace {
// The title bar: the caption, and the note after it. (SDL on X11 leaves
// _NET_WM_NAME as it was for a title with some marks, such as a dash.)
std::string TitleBar() { return captionNote.empty() ? caption : caption + " " + captionNote; }
}  // namespace

void SetCaption(const std::string& utf8) {
  caption = utf8;
  if (window == nullptr) return;
  const std::string title = TitleBar();
  SDL_SetWindowTitle(window, title.c_str());
  LabelX11Title(window, title.c_str());
}

void SetCaptionNote(const std::string& utf8) {
  if (utf8 == captionNote) return;
  captionNote = utf8;
  SetCaption(caption);
}

const std::string& Caption() { return caption; }

void ShowMessageBox(const std::string& utf8) {
  ++messageBoxCount;
  if (window != nullptr)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), utf8.c_str(), window);
}

int MessageBoxCount() { return messageBoxCount; }

namespace {

constexpr Uint64 kTickMs = 40;

WindowKeys windowKeys;

void SetIcon(const std::vector<uint32_t>& iconRgba) {
  if (iconRgba.size() != size_t{32} * 32) return;
  // 0xAABBGGRR words are SDL's packed ABGR8888.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(iconRgba.data()), 32,
                                                         32, 32, 32 * 4, SDL_PIXELFORMAT_ABGR8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// Until the window manager has framed the window its frame is a guess, on
// the large side so that the window never outgrows the screen.
constexpr FrameSize kFrameGuess{8, 8, 48, 8};
// The frame's size comes with the window manager's events, soon after the
// window shows; the first frames look for it, and without it by this time
// after opening the guess stands.
constexpr Uint64 kFrameWaitMs = 500;

// A window opened at a scale the guessed frame chose, until the real frame
// is known.
struct FrameFit {
  bool waiting = false;
  int asked = 0, scale = 0;
  SDL_Rect usable{0, 0, 0, 0};
  Uint64 until = 0;
};
FrameFit frameFit;

void SayIfClamped(const FrameFit& f) {
  if (f.asked > f.scale)
    Warn("scale " + std::to_string(f.asked) + " does not fit the screen (" +
         std::to_string(f.usable.w) + "×" + std::to_string(f.usable.h) + " usable); opening at " +
         std::to_string(f.scale) + "×");
}

// The window at the scale asked for (0: the largest that fits), centred
// on the display it opens on. Only where the guessed frame changes the
// scale is the real frame looked for (CheckFrame), and the window grown to
// match.
SDL_Window* CreateFittingWindow(int asked) {
  FrameFit f;
  f.asked = asked;
  if (SDL_GetDisplayUsableBounds(0, &f.usable) != 0) f.usable = SDL_Rect{0, 0, 0, 0};
  f.scale = OpeningScale(asked, f.usable.w, f.usable.h, kFrameGuess);
  f.waiting = f.scale != OpeningScale(asked, f.usable.w, f.usable.h, FrameSize{});
  SDL_Window* w =
      SDL_CreateWindow(TitleBar().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kPictureWidth * f.scale, kPictureHeight * f.scale, SDL_WINDOW_RESIZABLE);
  if (w == nullptr) return nullptr;
  f.until = SDL_GetTicks64() + kFrameWaitMs;
  frameFit = f;
  if (!f.waiting) SayIfClamped(f);
  return w;
}

// Once the frame is known, or the time to wait for it is up: the scale that
// fits with it, the window grown to it.
void CheckFrame(bool last) {
  FrameFit& f = frameFit;
  if (!f.waiting) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  const bool known = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
                     top + left + bottom + right > 0;
  if (!known && !last && SDL_GetTicks64() < f.until) return;
  f.waiting = false;
  const FrameSize frame = known ? FrameSize{left, right, top, bottom} : kFrameGuess;
  const int fitting = OpeningScale(f.asked, f.usable.w, f.usable.h, frame);
  if (fitting != f.scale && !last) {
    f.scale = fitting;
    const int width = kPictureWidth * f.scale, height = kPictureHeight * f.scale;
    SDL_SetWindowSize(window, width, height);
    // Centred frame and all, so that the title bar stays on the screen.
    SDL_SetWindowPosition(
        window, f.usable.x + (f.usable.w - width - frame.left - frame.right) / 2 + frame.left,
        f.usable.y + (f.usable.h - height - frame.top - frame.bottom) / 2 + frame.top);
  }
  SayIfClamped(f);
}

bool CreateWindow(const std::vector<uint32_t>& iconRgba, int scale) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Quit();  // also shuts down what SDL had set up before failing (D-Bus)
    return false;
  }
  // A closed terminal ends the game as SIGTERM does, which SDL turns into
  // a quit: the game closes as from its window, saving what it keeps.
  // Under nohup it stays ignored.
#ifdef SIGHUP
  if (std::signal(SIGHUP, HangUp) == SIG_IGN) std::signal(SIGHUP, SIG_IGN);
#endif
  // On X11 SDL's default window surface is a texture drawn by its GL
  // renderer, which without a GPU is a multi-threaded software rasteriser
  // costing ten times what showing the pixels does; the shared-memory
  // image is the cheap way. Wayland has no such image, so keep its default.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window = CreateFittingWindow(scale);
  if (window == nullptr) {
    SDL_Quit();
    return false;
  }
  LabelX11Title(window, TitleBar().c_str());
  SDL_SetWindowMinimumSize(window, kPictureWidth, kPictureHeight);
  SetIcon(iconRgba);
  // Keys only: no input method between the keyboard and the game.
  SDL_StopTextInput();
  return true;
}

void DestroyWindow() {
  CheckFrame(true);
  ForgetScreen();
  windowKeys = WindowKeys{};
  // While it waits for events SDL wakes itself with a message to the window
  // sent on a second X connection. One may still be on its way when the
  // close request arrives, and reaching a window already destroyed it is an
  // X error that ends the game with status 1. Hidden, and given a moment
  // before it is destroyed, the window outlives it.
  SDL_HideWindow(window);
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_Delay(20);
  SDL_DestroyWindow(window);
  window = nullptr;
  StopPads();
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

// One key event: the window's own keys first (fullscreen, quit, the help
// card), then the game's. False when the window closes.
bool HandleKey(const SDL_KeyboardEvent& k, const GameHandlers& handlers, bool* ran) {
  const int16_t code = VirtualKey(k.keysym.sym), shift = ShiftState(k.keysym.mod);
  const bool down = k.type == SDL_KEYDOWN;
  const KeyRoute r = RouteKey(&windowKeys, handlers, code, shift, down, k.repeat != 0);
  if (r.quit) return false;
  if (r.toggle) ToggleFullscreen();
  if (r.ran) *ran = true;
  if (!r.game) return true;
  if (handlers.Press != nullptr) {
    handlers.Press(KeyInput(k));
    *ran = true;
    return true;
  }
  void (*handler)(int16_t, int16_t) = down ? handlers.KeyDown : handlers.KeyUp;
  if (handler != nullptr) {
    handler(code, shift);
    *ran = true;
  }
  return true;
}

// Runs the game's handler for one event; false when the window closes.
bool HandleEvent(const SDL_Event& e, const GameHandlers& handlers, bool* ran) {
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
           e.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
          handlers.Unfocused != nullptr) {
        const bool was = CardShown();
        handlers.Unfocused();
        // As for F1: a key held as the card opens is let go.
        if (!was && CardShown() && handlers.KeyUp != nullptr) handlers.KeyUp(0, 0);
        *ran = true;
      }
      // A new size means a new window surface, with nothing on it yet.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ScreenResized();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || ScreenStale()) Present(window, true);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return HandleKey(e.key, handlers, ran);
    default:
      // While the card is up the pads' presses still go to the game's
      // handler: on the card they turn its pages and close it.
      if (handlers.Press != nullptr && HandlePadEvent(e, handlers.Press)) *ran = true;
      return true;
  }
}

}  // namespace

namespace {

bool closeRequested = false;

bool IsFullscreen() {
  const Uint32 desktop = SDL_WINDOW_FULLSCREEN_DESKTOP;
  return (SDL_GetWindowFlags(window) & desktop) == desktop;
}

// The remembered size, kept on the screen, and fullscreen.
void PlaceWindow(const WindowPlace& place, bool size) {
  SDL_Rect usable{0, 0, 0, 0};
  if (size && place.width >= kPictureWidth && place.height >= kPictureHeight &&
      SDL_GetDisplayUsableBounds(0, &usable) == 0 && place.width <= usable.w &&
      place.height <= usable.h) {
    // The size remembered is the size, whatever the frame turns out to be.
    frameFit.waiting = false;
    // On X11 SDL waits up to 100 ms each for a resize and a move to show:
    // one that changes nothing never shows, so it is not asked for.
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width != place.width || height != place.height) {
      SDL_SetWindowSize(window, place.width, place.height);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  if (place.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The size to open at next time is the windowed one, not the screen's.
void NoteWindow(WindowPlace* place) {
  place->fullscreen = IsFullscreen();
  if (!place->fullscreen) SDL_GetWindowSize(window, &place->width, &place->height);
}

}  // namespace

void RequestClose() { closeRequested = true; }

namespace {

// The window's run: its handlers, where to note the place it is left at,
// the next tick's deadline and the exit status so far.
struct Run {
  GameHandlers handlers;
  WindowPlace* place = nullptr;
  Uint64 deadline = 0;
  int status = 0;
  bool running = false;
};
Run run;

}  // namespace

bool OpenWindow(const GameHandlers& opening, const std::vector<uint32_t>& iconRgba, int scale,
                WindowPlace* place) {
  run = Run{};
  run.handlers = opening;
  run.place = place;
  closeRequested = false;
  frameFit = FrameFit{};
  run.status = 1;
  if (!ChooseDisplay()) return false;
  if (!CreateWindow(iconRgba, scale)) {
    SayCannotOpenDisplay();
    return false;
  }
  // A scale asked for wins over the size the window was left at.
  if (place != nullptr) PlaceWindow(*place, scale == 0);
  if (run.handlers.Opened != nullptr && !run.handlers.Opened(&run.handlers)) return false;
  run.status = 0;
  if (run.handlers.Press != nullptr) StartPads();
  Present(window, false);
  run.deadline = SDL_GetTicks64() + kTickMs;
  run.running = true;
  return true;
}

int UntilTick() {
  if (!run.running) return 0;
  const Uint64 now = SDL_GetTicks64();
  return now < run.deadline ? static_cast<int>(run.deadline - now) : 0;
}

bool StepWindow() {
  if (!run.running) return false;
  // Events wait for the tick: a held key's auto-repeats then cost no
  // wakeup of their own, and the handlers still see keys and ticks in the
  // order they came.
  if (SDL_GetTicks64() < run.deadline) return true;
  bool open = true, ran = false;
  SDL_Event e;
  UpdatePads();
  while (open && !closeRequested && SDL_PollEvent(&e)) open = HandleEvent(e, run.handlers, &ran);
  if (!open || closeRequested) return run.running = false;
  CheckFrame(false);
  // Deadlines keep the rate from drifting; a tick more than a period late
  // is dropped rather than made up in a burst.
  const Uint64 after = SDL_GetTicks64();
  run.deadline = after >= run.deadline + kTickMs ? after + kTickMs : run.deadline + kTickMs;
  // While the help card is up the game stands still: no tick runs.
  if (run.handlers.Tick != nullptr && !CardShown()) {
    run.handlers.Tick();
    ran = true;
  } else if (run.handlers.Waiting != nullptr && CardShown()) {
    run.handlers.Waiting();
    ran = true;
  }
  if (ran && AnyDirty()) Present(window, false);
  if (closeRequested) return run.running = false;
  return true;
}

int CloseWindow() {
  run.running = false;
  if (window != nullptr) {
    if (run.status == 0 && run.place != nullptr) NoteWindow(run.place);
    DestroyWindow();
  }
  int status = run.status;
  if (run.handlers.Closing != nullptr) status = run.handlers.Closing(status);
  run = Run{};
  return status;
}

int RunWindow(const GameHandlers& opening, const std::vector<uint32_t>& iconRgba, int scale,
              WindowPlace* place) {
  if (OpenWindow(opening, iconRgba, scale, place)) {
    do {
      if (const int wait = UntilTick(); wait > 0) SDL_Delay(static_cast<Uint32>(wait));
    } while (StepWindow());
  }
  return CloseWindow();
}
