/* The floor under the game's CPU and memory use: bare SDL2 programs with a
 * fixed 320x400 window that wake every 40 ms, paced by SDL_WaitEventTimeout
 * to a deadline as the game is, until the window is closed.
 *   bare_sdl present [TITLE]  draws a whole new 320x400 image into the
 *                             window surface and presents it on every wake,
 *                             the cheapest way SDL2 has: on X11 the
 *                             shared-memory image, not the GL renderer
 *   bare_sdl idle [TITLE]     presents once, then only wakes
 *   bare_sdl ticked [TITLE]   presents as present does, but as the game
 *                             does sleeps to each tick and then takes every
 *                             event queued: the floor under the game with a
 *                             key held, whose auto-repeats wait for the tick
 * A third argument SCALE (1 to 4) makes the window SCALE times as large
 * each way, all of it drawn: the floor under the game at that scale.
 * Built by bench/cpu.sh: cc bare_sdl.c $(pkg-config --cflags --libs sdl2) */
#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  const int ticked = argc > 1 && strcmp(argv[1], "ticked") == 0;
  const int present = ticked || (argc > 1 && strcmp(argv[1], "present") == 0);
  const char* title = argc > 2 ? argv[2] : "bare-sdl";
  int scale = argc > 3 ? atoi(argv[3]) : 1;
  if (scale < 1 || scale > 4) scale = 1;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  if (strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* win = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     320 * scale, 400 * scale, 0);
  SDL_Surface* surface = win ? SDL_GetWindowSurface(win) : NULL;
  if (!surface || surface->format->BytesPerPixel != 4) {
    fprintf(stderr, "bare_sdl: %s\n", surface ? "not a 32-bit window surface" : SDL_GetError());
    SDL_Quit();
    return 1;
  }
  uint32_t frame = 0;
  Uint64 next = SDL_GetTicks64();
  int running = 1;
  while (running) {
    Uint64 now = SDL_GetTicks64();
    if (now >= next) {
      if (present || frame == 0) {
        /* A moving pattern, so every frame is a new image. */
        for (int y = 0; y < surface->h; y++) {
          uint32_t* row = (uint32_t*)((uint8_t*)surface->pixels + y * surface->pitch);
          for (int x = 0; x < surface->w; x++)
            row[x] = ((uint32_t)(x + frame) & 0xFF) << 16 | ((uint32_t)(y + frame) & 0xFF) << 8;
        }
        SDL_UpdateWindowSurface(win);
      }
      frame++;
      next = now - next >= 40 ? now + 40 : next + 40; /* late: no catch-up burst */
      now = SDL_GetTicks64();
    }
    SDL_Event ev;
    if (ticked) {
      if (now < next) SDL_Delay((Uint32)(next - now));
      while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT) running = 0;
    } else if (SDL_WaitEventTimeout(&ev, now >= next ? 0 : (int)(next - now))) {
      if (ev.type == SDL_QUIT) running = 0;
    }
  }
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
