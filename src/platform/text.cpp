// Text: a Japanese Mincho face, found by the platform, rendered by FreeType
// in monochrome so that text drawn over itself in another colour leaves none
// of the old colour behind. The translations are drawn in a Latin face
// instead, DejaVu Sans, whose letters are narrower and easier to read than
// the Mincho face's fixed-width ones; a serif face's serifs run together in
// monochrome at the bar's size.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/internal.h"
#include "platform/video.h"

namespace {

// A text position to the nearest pixel, halves to even; far positions
// saturate, so no int overflows.
int32_t NearestPixel(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::nearbyint(x));
}

struct Glyph {
  float advance = 0;
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> ink;  // one byte per pixel, 1 = set
};

struct FaceState {
  FT_Face face = nullptr;
  FT_StreamRec stream{};  // the face's file, read as FreeType asks
  double emScale = 1;     // em pixels per point-size pixel
  int facePixels = 0;     // em size the face is set to
  std::unordered_map<uint64_t, Glyph> glyphs;
  std::unordered_map<int, int> ascender, lineHeight;  // by em size
};
struct TextState {
  FT_Library library = nullptr;
  FaceState japanese, latin;
  FaceState* current = &japanese;
};
TextState text;
// The face in use, which every call below draws and measures with.
FaceState& Face() { return *text.current; }

// The line for a missing face, with the remedy the platform's backend
// knows; both missing: one line, one remedy.
std::string NoFontLine(bool japanese, bool latin) {
  const char* what = japanese && latin ? "no Japanese font and no font for the translations found"
                     : japanese        ? "no Japanese font found"
                                       : "no font for the translations found";
  return std::string(what) + " (" + MissingFontRemedy(japanese, latin) + ")";
}

// Points at 96 dpi. The Latin face is sized by its whole height, ascender
// to descender, rather than its em: so sized its lines take the rows the
// Japanese em square takes, and no descender reaches the line below.
int EmPixels(int points) {
  const int em = (points * 96 + 36) / 72;
  return std::max(1, static_cast<int>(std::lround(em * Face().emScale)));
}

// The face's file read, not mapped: FreeType keeps the few tables it needs
// and reads a glyph when first drawn, where a mapped file keeps every page
// near one touched (the Mincho face's file is 8 MB; mapped, a megabyte of
// it stays resident).
unsigned long ReadFont(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                       unsigned long count) {
  auto* file = static_cast<std::FILE*>(stream->descriptor.pointer);
  const bool there =
      offset <= stream->size && std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
  if (count == 0) return there ? 0 : 1;  // a seek: 0 when it went
  // fread gives at most count, so the read fits unsigned long everywhere.
  return there ? static_cast<unsigned long>(std::fread(buffer, 1, count, file)) : 0;
}

void CloseFont(FT_Stream stream) {
  if (stream->descriptor.pointer != nullptr)
    std::fclose(static_cast<std::FILE*>(stream->descriptor.pointer));
  stream->descriptor.pointer = nullptr;
}

bool OpenFontFile(FaceState* into, const FontFile& f) {
  std::FILE* file = std::fopen(f.path.c_str(), "rb");
  if (file == nullptr) return false;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size <= 0) {
    std::fclose(file);
    return false;
  }
  into->stream = FT_StreamRec{};
  into->stream.size = static_cast<unsigned long>(size);
  into->stream.descriptor.pointer = file;
  into->stream.read = ReadFont;
  into->stream.close = CloseFont;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &into->stream;
  // A face that does not open has its stream closed by FreeType.
  return FT_Open_Face(text.library, &args, f.index, &into->face) == 0;
}

// The first face that opens of the files the platform finds (fontconfig on
// Linux, the files shipped with the game elsewhere).
bool OpenFace(FaceState* into, bool latin) {
  if (text.library == nullptr && FT_Init_FreeType(&text.library) != 0) return false;
  for (const FontFile& f : FindFontFiles(latin)) {
    if (OpenFontFile(into, f)) {
      const long height = into->face->ascender - into->face->descender;
      if (latin && height > 0)
        into->emScale = static_cast<double>(into->face->units_per_EM) / static_cast<double>(height);
      return true;
    }
    into->face = nullptr;
  }
  return false;
}

void UseSize(int em) {
  FaceState& f = Face();
  if (f.facePixels == em) return;
  FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(em));
  f.facePixels = em;
  if (!f.ascender.count(em)) {
    // The design metrics scaled and rounded: the hinted ascender is rounded
    // up, which would push descenders one pixel into the line below.
    const long units = f.face->units_per_EM > 0 ? f.face->units_per_EM : 1;
    const auto scaled = [em, units](long v) {
      return static_cast<int>((v * em + units / 2) / units);
    };
    f.ascender[em] = scaled(f.face->ascender);
    f.lineHeight[em] = std::max(1, scaled(f.face->height));
  }
}

const Glyph& GlyphFor(int em, char32_t codepoint) {
  FaceState& f = Face();
  const uint64_t key = (static_cast<uint64_t>(em) << 32) | codepoint;
  auto found = f.glyphs.find(key);
  if (found != f.glyphs.end()) return found->second;
  Glyph& g = f.glyphs[key];
  UseSize(em);
  // The Latin face's own hints, in monochrome, run serifs and stems of
  // neighbouring letters together at the bar's size; FreeType's automatic
  // hinter keeps every pair apart and the gaps in a word narrower than a
  // space. The Japanese face keeps its own hints.
  const FT_Int32 hinting = &f == &text.latin ? FT_LOAD_FORCE_AUTOHINT : 0;
  if (FT_Load_Char(f.face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | hinting) != 0)
    return g;
  FT_GlyphSlot slot = f.face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP) FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.ink.assign(static_cast<size_t>(g.width) * g.rows, 0);
  for (int y = 0; y < g.rows; ++y) {
    const unsigned char* line = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO
                          ? ((line[x >> 3] >> (7 - (x & 7))) & 1) != 0
                          : line[x] >= 128;
      g.ink[static_cast<size_t>(y) * g.width + x] = on ? 1 : 0;
    }
  }
  return g;
}

// Next code point of a UTF-8 string; a malformed sequence reads as U+FFFD
// and consumes one byte.
char32_t NextCodepoint(const std::string& s, size_t& i) {
  const auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int length = 0;
  char32_t cp = 0, minimum = 0;
  if ((b0 & 0xE0) == 0xC0) length = 2, cp = b0 & 0x1F, minimum = 0x80;
  else if ((b0 & 0xF0) == 0xE0) length = 3, cp = b0 & 0x0F, minimum = 0x800;
  else if ((b0 & 0xF8) == 0xF0) length = 4, cp = b0 & 0x07, minimum = 0x10000;
  bool ok = length > 0 && i + static_cast<size_t>(length) <= s.size();
  for (int k = 1; ok && k < length; ++k) {
    const unsigned char b = byte(i + static_cast<size_t>(k));
    ok = (b & 0xC0) == 0x80;
    cp = (cp << 6) | (b & 0x3F);
  }
  ok = ok && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  if (!ok) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(length);
  return cp;
}

void DrawGlyph(Surface& s, const Glyph& g, int penX, int baseline) {
  const int x0 = penX + g.left, y0 = baseline - g.top;
  for (int y = std::max(0, -y0); y < g.rows && y0 + y < s.Height; ++y) {
    const uint8_t* ink = g.ink.data() + static_cast<size_t>(y) * g.width;
    Color* row = s.Pixels.data() + static_cast<size_t>(y0 + y) * s.Width;
    for (int x = std::max(0, -x0); x < g.width && x0 + x < s.Width; ++x)
      if (ink[x]) row[x0 + x] = s.ForeColor;
  }
}

}  // namespace

bool InitText(std::string* error) {
  if (text.japanese.face != nullptr || OpenFace(&text.japanese, false)) return true;
  const bool latin = text.latin.face != nullptr || OpenFace(&text.latin, true);
  if (error != nullptr) *error = NoFontLine(true, !latin);
  return false;
}

bool UseTextFace(TextFace face, std::string* error) {
  if (face == TextFace::Japanese) {
    text.current = &text.japanese;
    return true;
  }
  if (text.latin.face == nullptr && !OpenFace(&text.latin, true)) {
    if (error != nullptr) *error = NoFontLine(false, true);
    return false;
  }
  text.current = &text.latin;
  return true;
}

bool FaceHasGlyphs(const std::string& utf8) {
  if (Face().face == nullptr) return false;
  for (size_t i = 0; i < utf8.size();)
    if (FT_Get_Char_Index(Face().face, NextCodepoint(utf8, i)) == 0) return false;
  return true;
}

float TextWidth(Surface& s, const std::string& utf8) {
  if (Face().face == nullptr) return 0;
  const int em = EmPixels(s.FontSize);
  float width = 0;
  for (size_t i = 0; i < utf8.size();) width += GlyphFor(em, NextCodepoint(utf8, i)).advance;
  return width;
}

void Print(Surface& s, const std::string& utf8, bool lineEnd) {
  if (Face().face != nullptr && !s.Pixels.empty()) {
    const int em = EmPixels(s.FontSize);
    UseSize(em);
    // Far off the surface (or not a number): nothing to draw, and no pen
    // arithmetic to overflow.
    const bool onSurface = std::abs(s.CurrentX) < 1e6f && std::abs(s.CurrentY) < 1e6f;
    const int baseline = onSurface ? NearestPixel(s.CurrentY) + Face().ascender[em] : 0;
    // The line's start is rounded once and the hinted advances, whole
    // pixels, are added to it: a text looks the same wherever it is put.
    // Rounding each letter's own position instead spaces the letters of a
    // text at a half pixel unevenly.
    const int start = onSurface ? NearestPixel(s.CurrentX) : 0;
    float width = 0;
    int advanced = 0;
    for (size_t i = 0; i < utf8.size();) {
      const Glyph& g = GlyphFor(em, NextCodepoint(utf8, i));
      const int pen = start + advanced;
      if (onSurface && pen < s.Width && Drawing()) DrawGlyph(s, g, pen, baseline);
      width += g.advance;
      // Far past any surface the pen stops: nothing more is drawn there.
      if (advanced < (1 << 20)) advanced += static_cast<int>(std::lround(g.advance));
    }
    s.CurrentX += width;
    if (lineEnd) {
      s.CurrentX = 0;
      s.CurrentY += static_cast<float>(Face().lineHeight[em]);
    }
  } else if (lineEnd) {
    s.CurrentX = 0;
  }
  s.Dirty = true;
}
