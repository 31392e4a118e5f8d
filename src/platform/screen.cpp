// What the window shows: the picture (picMain above picBar) or the help
// card, only what changed since it was last shown: put at 1x into the
// display server's copy, which the server scales into the window, or where
// there is none into SDL's window surface at the fit's scale.
#include <SDL.h>

#include <vector>

#include "platform/internal.h"
#include "platform/server_picture.h"
#include "platform/video.h"
#include "platform/window.h"

namespace {

// What the window shows: the server's copy or the surface SDL gave us,
// where the picture lies in the window, and the bar as last shown, to send
// only its changed rows.
struct Screen {
  bool serverTried = false, server = false;
  PixelTarget serverPixels;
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
// window is new, into pixels at fit; returns the picture rows it covers
// (empty when nothing changed). With a copy of what was shown only the rows
// that differ go: worth it for the bar, whose lines are drawn again with
// nothing new; the view changes all over whenever it is drawn.
RowSpan Show(Surface& s, std::vector<Color>* shown, SDL_Surface** image, int top, bool whole,
             bool direct, const PixelTarget& pixels, const PictureFit& fit) {
  if (s.Pixels.empty() || (!whole && !s.Dirty)) return {};
  RowSpan rows{0, s.Height};
  if (shown != nullptr) {
    if (whole) shown->clear();
    rows = ChangedRows(s, shown);
    if (rows.end <= rows.first) return {};
  }
  if (direct) {
    ShowRows(s, rows, top, fit, pixels);
  } else if (SDL_Surface* from = Wrapper(image, s)) {
    SDL_Rect part{0, rows.first, s.Width, rows.end - rows.first};
    SDL_Rect to{fit.left, fit.top + (top + rows.first) * fit.scale, s.Width * fit.scale,
                (rows.end - rows.first) * fit.scale};
    SDL_BlitScaled(from, &part, screen.target, &to);
  }
  return {top + rows.first, top + rows.end};
}

// Puts what changed of the card or the picture into pixels at fit; the
// picture rows written go to sent, their count returned.
int Draw(bool whole, bool direct, const PixelTarget& pixels, const PictureFit& fit, RowSpan* sent) {
  int n = 0;
  auto add = [&](RowSpan r) {
    if (r.end > r.first) sent[n++] = r;
  };
  if (screen.card) {
    add(Show(picHelp, nullptr, &screen.cardImage, 0, true, direct, pixels, fit));
  } else {
    add(Show(picMain, nullptr, &screen.viewImage, 0, whole, direct, pixels, fit));
    add(Show(picBar, &screen.shownBar, &screen.barImage, 320, whole, direct, pixels, fit));
  }
  return n;
}

// The window rectangle picture rows are shown in, clipped to the window.
SDL_Rect WindowRows(RowSpan rows) {
  const PictureFit& fit = screen.fit;
  const SDL_Rect to{fit.left, fit.top + rows.first * fit.scale, kPictureWidth * fit.scale,
                    (rows.end - rows.first) * fit.scale};
  const SDL_Rect all{0, 0, screen.width, screen.height};
  SDL_Rect clipped{0, 0, 0, 0};
  SDL_IntersectRect(&to, &all, &clipped);
  return clipped;
}

}  // namespace

// Puts what changed on the screen. After a resize or an expose the whole
// window goes: the margins black, both surfaces.
void Present(SDL_Window* window, bool exposed) {
  if (!screen.serverTried) {
    screen.serverTried = true;
    screen.server = OpenServerPicture(window, &screen.serverPixels);
  }
  SDL_Surface* target = nullptr;
  int width = 0, height = 0;
  if (screen.server) {
    SDL_GetWindowSize(window, &width, &height);
  } else {
    target = SDL_GetWindowSurface(window);
    if (target == nullptr) return;
    width = target->w;
    height = target->h;
  }
  if (target != screen.target || width != screen.width || height != screen.height ||
      screen.card != CardShown())
    screen.stale = true;
  const bool whole = screen.stale;
  if (whole) {
    screen.target = target;
    screen.width = width;
    screen.height = height;
    screen.fit = FitPicture(width, height);
    if (target != nullptr) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    screen.stale = false;
    screen.card = CardShown();
  }
  // The card covers the whole picture; the surfaces under it wait.
  const bool drawn = screen.card ? whole || picHelp.Dirty : whole || picMain.Dirty || picBar.Dirty;
  if (!drawn && !exposed) return;
  RowSpan sent[2];
  int n = 0;
  if (screen.server) {
    // The server's copy is the picture at 1x.
    if (drawn) n = Draw(whole, true, screen.serverPixels, PictureFit{}, sent);
    ServerShow(sent, n, screen.fit, width, height, whole || exposed);
  } else if (drawn) {
    PixelTarget pixels;
    const bool direct = DirectTarget(target, &pixels);
    // Our own loop writes the pixels; SDL's blit locks for itself.
    const bool lock = direct && SDL_MUSTLOCK(target);
    if (!lock || SDL_LockSurface(target) == 0) {
      if (lock) pixels.pixels = static_cast<uint32_t*>(target->pixels);
      n = Draw(whole, direct, pixels, screen.fit, sent);
      if (lock) SDL_UnlockSurface(target);
      SDL_Rect rects[2];
      int shown = 0;
      for (int i = 0; i < n; ++i) {
        rects[shown] = WindowRows(sent[i]);
        if (rects[shown].w > 0 && rects[shown].h > 0) ++shown;
      }
      if (whole || exposed || screen.card) SDL_UpdateWindowSurface(window);
      else if (shown > 0) SDL_UpdateWindowSurfaceRects(window, rects, shown);
    }
  } else {
    // The window's pixels are still ours; the server only lost its copy.
    SDL_UpdateWindowSurface(window);
  }
  if (screen.card) picHelp.Dirty = false;
  else frmMain.Dirty = picMain.Dirty = picBar.Dirty = false;
}

bool AnyDirty() { return picMain.Dirty || picBar.Dirty || frmMain.Dirty || picHelp.Dirty; }

void ScreenResized() { screen.stale = true; }

bool ScreenStale() { return screen.stale; }

void ForgetScreen() {
  CloseServerPicture();
  SDL_FreeSurface(screen.viewImage);
  SDL_FreeSurface(screen.barImage);
  SDL_FreeSurface(screen.cardImage);
  screen = Screen{};
}
