// Whether a cut-down face draws every character it keeps exactly as the
// full face does: the same mono bitmap, offsets and advance at every pixel
// size the game draws in, and the same line metrics.
// Usage: glyphs FULL.ttf CUT.ttf CHARS.txt   (CHARS.txt: UTF-8 text)
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long NextCodepoint(const unsigned char* s, size_t n, size_t* i) {
  unsigned c = s[*i];
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  unsigned long cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  ++*i;
  while (extra-- > 0 && *i < n) cp = (cp << 6) | (s[(*i)++] & 0x3F);
  return cp;
}

static int Same(FT_Face a, FT_Face b, unsigned long cp, int px) {
  FT_Set_Pixel_Sizes(a, 0, (FT_UInt)px);
  FT_Set_Pixel_Sizes(b, 0, (FT_UInt)px);
  const int ea = FT_Load_Char(a, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
  const int eb = FT_Load_Char(b, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
  if (ea != 0 || eb != 0) return ea == eb;
  const FT_GlyphSlot ga = a->glyph, gb = b->glyph;
  if (ga->bitmap.rows != gb->bitmap.rows || ga->bitmap.width != gb->bitmap.width ||
      ga->bitmap_left != gb->bitmap_left || ga->bitmap_top != gb->bitmap_top ||
      ga->advance.x != gb->advance.x || ga->bitmap.pixel_mode != gb->bitmap.pixel_mode)
    return 0;
  const unsigned rowBytes = (ga->bitmap.width + 7) / 8;
  for (unsigned r = 0; r < ga->bitmap.rows; ++r)
    if (memcmp(ga->bitmap.buffer + r * ga->bitmap.pitch, gb->bitmap.buffer + r * gb->bitmap.pitch,
               rowBytes) != 0)
      return 0;
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: glyphs FULL.ttf CUT.ttf CHARS.txt\n");
    return 2;
  }
  FT_Library lib;
  FT_Face full, cut;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &full) ||
      FT_New_Face(lib, argv[2], 0, &cut)) {
    fprintf(stderr, "glyphs: cannot open the faces\n");
    return 2;
  }
  FILE* f = fopen(argv[3], "rb");
  static unsigned char text[1 << 20];
  const size_t n = f ? fread(text, 1, sizeof text, f) : 0;
  if (f) fclose(f);
  if (full->units_per_EM != cut->units_per_EM || full->ascender != cut->ascender ||
      full->descender != cut->descender || full->height != cut->height) {
    fprintf(stderr, "glyphs: %s: the line metrics differ\n", argv[2]);
    return 1;
  }
  int checked = 0, bad = 0;
  for (size_t i = 0; i < n;) {
    const unsigned long cp = NextCodepoint(text, n, &i);
    if (cp < 0x20 || FT_Get_Char_Index(full, cp) == 0) continue;
    if (FT_Get_Char_Index(cut, cp) == 0) {
      fprintf(stderr, "glyphs: %s lacks U+%04lX\n", argv[2], cp);
      ++bad;
      continue;
    }
    // Every em size from the smallest the game draws to above its largest.
    for (int px = 8; px <= 80; ++px) {
      ++checked;
      if (!Same(full, cut, cp, px)) {
        fprintf(stderr, "glyphs: %s draws U+%04lX at %d px otherwise\n", argv[2], cp, px);
        ++bad;
        break;
      }
    }
  }
  printf("glyphs: %s: %d glyph sizes checked, %d differ\n", argv[2], checked, bad);
  return bad == 0 && checked > 0 ? 0 : 1;
}
