// The font files on Linux, found through fontconfig: the Japanese Mincho
// face (IPAMincho first) and the Latin face the translations are drawn in.
#include <fontconfig/fontconfig.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace {

bool HasGlyphs(FcPattern* font, std::initializer_list<FcChar32> needed) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  for (FcChar32 c : needed)
    if (!FcCharSetHasChar(chars, c)) return false;
  return true;
}

bool HasTitleGlyphs(FcPattern* font, bool latin) {
  if (latin) return HasGlyphs(font, {0x41u, 0x7Au, 0x2190u, 0x2192u});  // A z ← →
  return HasGlyphs(font, {0x30BFu, 0x30BAu, 0x30A6u});                  // タズウ
}

// The best match for the pattern, if it has the glyphs the game needs;
// when family is given the match must be that family, not fontconfig's
// stand-in.
bool FindFace(const char* pattern, const char* family, bool latin, std::string* file, int* index) {
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (want == nullptr) return false;
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  if (font == nullptr) return false;
  bool ok = HasTitleGlyphs(font, latin);
  if (ok && family != nullptr) {
    ok = false;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
      ok = ok || std::string(reinterpret_cast<const char*>(name)) == family;
  }
  FcChar8* path = nullptr;
  int faceIndex = 0;
  ok = ok && FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch;
  if (ok) {
    if (FcPatternGetInteger(font, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
    *file = reinterpret_cast<const char*>(path);
    *index = faceIndex;
  }
  FcPatternDestroy(font);
  return ok;
}

struct Choice {
  const char* pattern;
  const char* family;
};

}  // namespace

std::vector<FontFile> FindFontFiles(bool latin) {
  const Choice japanese[] = {{"IPAMincho", "IPAMincho"},
                             {"IPAexMincho", "IPAexMincho"},
                             {"Mincho:lang=ja", nullptr},
                             {"serif:lang=ja", nullptr}};
  const Choice latinFaces[] = {{"DejaVu Sans", "DejaVu Sans"}};
  std::vector<FontFile> files;
  // Fontconfig is needed only to find the files; its state goes once we
  // have them.
  if (!FcInit()) return files;
  const Choice* first = latin ? latinFaces : japanese;
  const Choice* end = latin ? std::end(latinFaces) : std::end(japanese);
  for (const Choice* c = first; c != end; ++c) {
    FontFile f;
    if (FindFace(c->pattern, c->family, latin, &f.path, &f.index)) files.push_back(f);
  }
  FcFini();
  return files;
}

std::string MissingFontRemedy(bool japanese, bool latin) {
  if (japanese && latin)
    return "install the Debian packages fonts-ipafont-mincho and fonts-dejavu-core";
  return japanese ? "install the Debian package fonts-ipafont-mincho"
                  : "install the Debian package fonts-dejavu-core";
}
