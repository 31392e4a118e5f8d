// The toolchain's proof: SDL2's window surface and FreeType text in wasm,
// drawn once a frame from emscripten_set_main_loop.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <ft2build.h>
#include FT_FREETYPE_H

// main loads the face and opens the window, then hands Frame to the browser's loop; these statics
// carry both across. Frame drains the events, repaints the surface, presents it and publishes its
// count to the page.
static SDL_Window* window;
static FT_Face face;
static int frames;

static void DrawText(SDL_Surface* s, const char* text, int x, int y) {
  for (const char* c = text; *c; ++c) {
    if (FT_Load_Char(face, (unsigned char)*c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
    const FT_Bitmap* bm = &face->glyph->bitmap;
    for (unsigned r = 0; r < bm->rows; ++r)
      for (unsigned col = 0; col < bm->width; ++col) {
        // One bit a pixel, leftmost in the high bit: column 10 is bit 5 of byte 1.
        const int on = (bm->buffer[r * bm->pitch + col / 8] >> (7 - col % 8)) & 1;
        const int px = x + face->glyph->bitmap_left + (int)col,
                  py = y - face->glyph->bitmap_top + (int)r;
        if (on && px >= 0 && py >= 0 && px < s->w && py < s->h)
          ((Uint32*)s->pixels)[py * (s->pitch / 4) + px] = 0xFFFFFFFF;
      }
    // The advance is in 64ths of a pixel: 832 moves x by 13.
    x += (int)(face->glyph->advance.x >> 6);
  }
}

static void Frame(void) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {}
  SDL_Surface* s = SDL_GetWindowSurface(window);
  SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0, 0, (Uint8)(frames & 0xFF)));
  DrawText(s, "tazu probe", 20, 60);
  SDL_UpdateWindowSurface(window);
  // Inside EM_ASM, window is the browser's object, not the SDL pointer.
  if (++frames == 1) EM_ASM(window.probeFirstFrame = performance.now(););
  EM_ASM({ window.probeFrames = $0; }, frames);
}

int main(void) {
  FT_Library lib;
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || FT_Init_FreeType(&lib) != 0 ||
      FT_New_Face(lib, "/font.ttf", 0, &face) != 0)
    return 1;
  FT_Set_Pixel_Sizes(face, 0, 24);
  window = SDL_CreateWindow("probe", 0, 0, 320, 400, 0);
  // The last 0 lets this call return, so main ends while Frame keeps being called.
  emscripten_set_main_loop(Frame, 25, 0);
  return 0;
}
