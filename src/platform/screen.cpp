// What the window shows: the picture (picMain above picBar) or the help
// card, put into SDL's window surface at the fit's scale, only what changed
// since it was last shown.
#include <SDL.h>

#include <vector>

#include "platform/internal.h"
#include "platform/video.h"
#include "platform/window.h"

namespace {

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
  SDL_Surface* cardImage = nullptr;
  bool card = false;  // the help card is what was shown
};
Screen screen;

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

}  // namespace

// Puts what changed on the screen. After a resize or an expose the whole
// window goes: the margins black, both surfaces.
void Present(SDL_Window* window, bool exposed) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) return;
  if (target != screen.target || target->w != screen.width || target->h != screen.height ||
      screen.card != CardShown())
    screen.stale = true;
  const bool whole = screen.stale;
  if (whole) {
    screen.target = target;
    screen.width = target->w;
    screen.height = target->h;
    screen.fit = FitPicture(target->w, target->h);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    screen.stale = false;
    screen.card = CardShown();
  }
  if (screen.card) {
    // The card covers the whole picture; the surfaces under it wait.
    if (whole || picHelp.Dirty) {
      PixelTarget pixels;
      const bool direct = DirectTarget(target, &pixels);
      const bool lock = direct && SDL_MUSTLOCK(target);
      if (!lock || SDL_LockSurface(target) == 0) {
        if (lock) pixels.pixels = static_cast<uint32_t*>(target->pixels);
        Show(picHelp, nullptr, &screen.cardImage, 0, true, direct, pixels);
        if (lock) SDL_UnlockSurface(target);
        SDL_UpdateWindowSurface(window);
      }
      picHelp.Dirty = false;
    } else if (exposed) {
      SDL_UpdateWindowSurface(window);
    }
    return;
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

bool AnyDirty() { return picMain.Dirty || picBar.Dirty || frmMain.Dirty || picHelp.Dirty; }

void ScreenResized() { screen.stale = true; }

bool ScreenStale() { return screen.stale; }

void ForgetScreen() {
  SDL_FreeSurface(screen.viewImage);
  SDL_FreeSurface(screen.barImage);
  SDL_FreeSurface(screen.cardImage);
  screen = Screen{};
}
