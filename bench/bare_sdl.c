/* A bare SDL2 program for comparing CPU use with the game: a fixed
 * 320x400 window that redraws and presents a whole 320x400 image 25 times
 * a second, paced by SDL_Delay to a 40 ms deadline, until the window is
 * closed. Built by bench/cpu.sh: cc bare_sdl.c $(pkg-config --cflags --libs sdl2)
 * Usage: bare_sdl [TITLE] */
#include <SDL.h>
#include <stdint.h>
#include <stdio.h>

int main(int argc, char **argv) {
  const char *title = argc > 1 ? argv[1] : "bare-sdl";
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window *win = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     320, 400, 0);
  if (!win) {
    fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Renderer *ren = SDL_CreateRenderer(win, -1, 0);
  SDL_Texture *tex = ren ? SDL_CreateTexture(ren, SDL_PIXELFORMAT_XRGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, 320, 400)
                         : NULL;
  if (!tex) {
    fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  static uint32_t pixels[320 * 400];
  uint32_t frame = 0;
  Uint64 next = SDL_GetTicks64() + 40;
  int running = 1;
  while (running) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT) running = 0;
    }
    /* A moving pattern, so every frame is a new image. */
    for (int y = 0; y < 400; y++)
      for (int x = 0; x < 320; x++)
        pixels[y * 320 + x] = ((uint32_t)(x + frame) & 0xFF) << 16 | ((uint32_t)(y + frame) & 0xFF) << 8;
    SDL_UpdateTexture(tex, NULL, pixels, 320 * 4);
    SDL_RenderClear(ren);
    SDL_RenderCopy(ren, tex, NULL, NULL);
    SDL_RenderPresent(ren);
    frame++;
    Uint64 now = SDL_GetTicks64();
    if (now < next) {
      SDL_Delay((Uint32)(next - now));
      next += 40;
    } else {
      next = now + 40; /* late: no catch-up burst */
    }
  }
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
