// Catalogue lookup. The Japanese texts are the keys, as gettext has them.
#include "state/language.h"

#include <unordered_map>

namespace {

std::string language = "ja";
// Both sides are views into the catalogue's own strings, with no text copied, so those strings
// must outlive the table. It stays empty while the language is Japanese.
std::unordered_map<std::string_view, std::string_view> table;

}  // namespace

bool SetLanguage(std::string_view code) {
  if (code == "ja") {
    language = "ja";
    table.clear();
    return true;
  }
  for (size_t i = 0; i < kCatalogueCount; ++i) {
    const Catalogue& c = kCatalogues[i];
    if (code != c.code) continue;
    language = c.code;
    table.clear();
    // On a duplicate source, emplace keeps the first entry and ignores later ones.
    for (size_t k = 0; k < c.count; ++k) table.emplace(c.entries[k].source, c.entries[k].text);
    return true;
  }
  return false;
}

const std::string& Language() { return language; }

std::vector<std::string> Languages() {
  std::vector<std::string> codes = {"ja"};
  for (size_t i = 0; i < kCatalogueCount; ++i) codes.emplace_back(kCatalogues[i].code);
  return codes;
}

std::string Tr(std::string_view japanese) {
  if (table.empty()) return std::string(japanese);  // Japanese: nothing to look up
  const auto found = table.find(japanese);
  return std::string(found != table.end() ? found->second : japanese);
}

std::string Format(std::string_view pattern, std::initializer_list<std::string> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // The digit becomes a zero-based index: with three arguments, %3 gives 2 and is replaced,
    // while %4 gives 3 and stays as written. A character below '1' wraps to a huge size_t and
    // fails the same bound, and 9 stands in when the pattern ends at this character.
    const size_t n = i + 1 < pattern.size() ? static_cast<size_t>(pattern[i + 1] - '1') : 9;
    if (c == '%' && n < args.size()) {
      out += *(args.begin() + n);
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string NoLanguage(std::string_view code) {
  std::string known;
  for (const std::string& c : Languages()) known += (known.empty() ? "" : ", ") + c;
  return "no language '" + std::string(code) + "' (there are: " + known + ")";
}
