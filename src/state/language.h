// The language of the texts the game draws. Every text is written in the
// code in Japanese, the source language; Tr gives its translation in the
// language chosen, from the catalogues built from po/*.po.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// One catalogue, generated from po/CODE.po at build time.
struct CatalogueEntry {
  const char* source;  // msgid, Japanese
  const char* text;    // msgstr
};
struct Catalogue {
  const char* code;
  const CatalogueEntry* entries;
  size_t count;
};
extern const Catalogue kCatalogues[];
extern const size_t kCatalogueCount;

// "ja" (the default, the texts as written) or the code of a catalogue.
// False for any other code; the language is then unchanged.
bool SetLanguage(std::string_view code);
const std::string& Language();
// "ja" and every catalogue's code.
std::vector<std::string> Languages();
// The one line saying a code names no language, and which do.
std::string NoLanguage(std::string_view code);

// The text in the chosen language; the Japanese itself when the catalogue
// has no translation for it.
std::string Tr(std::string_view japanese);
// Marks a text for the catalogues that is looked up with Tr later, as in
// a table (xgettext --keyword=N_ finds it).
constexpr const char* N_(const char* japanese) { return japanese; }

// The pattern with %1 to %9 replaced by the arguments, so a translation can
// put the numbers where its language wants them.
std::string Format(std::string_view pattern, std::initializer_list<std::string> args);
