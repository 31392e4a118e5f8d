// Build step: turns gettext catalogues (po/CODE.po, msgid Japanese, msgstr
// the translation) into a C++ table for src/state/language.h, so the game
// carries its translations and reads no files.
//   po_table OUT.cpp A.po [B.po ...]
// Fuzzy and untranslated entries are left out, as msgfmt leaves them out.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string id, str;  // still escaped as in the file, which C++ reads alike
  bool fuzzy = false;
};

bool Fail(const std::string& file, int line, const std::string& why) {
  std::cerr << file << ":" << line << ": " << why << "\n";
  return false;
}

// The text between the quotes of a line that is one quoted string.
bool Quoted(const std::string& s, std::string* out) {
  const size_t a = s.find('"'), b = s.rfind('"');
  if (a == std::string::npos || b <= a) return false;
  if (s.find_first_not_of(" \t") != a || s.find_first_not_of(" \t\r", b + 1) != std::string::npos)
    return false;
  *out = s.substr(a + 1, b - a - 1);
  for (size_t i = 0; i < out->size(); ++i) {
    if ((*out)[i] == '"') return false;
    if ((*out)[i] == '\\' && ++i == out->size()) return false;  // the last quote escaped
  }
  return true;
}

bool Read(const std::string& path, std::vector<Entry>* entries) {
  std::ifstream in(path);
  if (!in) return Fail(path, 0, "cannot read");
  Entry e;
  std::string* into = nullptr;
  bool fuzzy = false;
  std::string line;
  auto finish = [&] {
    if (into != nullptr && !e.id.empty() && !e.str.empty() && !e.fuzzy) entries->push_back(e);
    e = Entry{};
    into = nullptr;
  };
  for (int n = 1; std::getline(in, line); ++n) {
    std::string text;
    if (line.rfind("#,", 0) == 0) {
      if (line.find("fuzzy") != std::string::npos) fuzzy = true;
    } else if (line.empty() || line[0] == '#') {
      continue;
    } else if (line.rfind("msgid ", 0) == 0) {
      finish();
      if (!Quoted(line.substr(6), &text)) return Fail(path, n, "a msgid that is not one string");
      e.id = text;
      e.fuzzy = fuzzy;
      fuzzy = false;
      into = &e.id;
    } else if (line.rfind("msgstr ", 0) == 0) {
      if (into != &e.id) return Fail(path, n, "msgstr without its msgid");
      if (!Quoted(line.substr(7), &text)) return Fail(path, n, "a msgstr that is not one string");
      e.str = text;
      into = &e.str;
    } else if (line[0] == '"') {
      if (into == nullptr || !Quoted(line, &text)) return Fail(path, n, "a stray line");
      *into += text;
    } else {
      return Fail(path, n, "not supported here (msgctxt and plurals are not used)");
    }
  }
  finish();
  return true;
}

std::string Code(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.substr(0, name.rfind('.'));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: po_table OUT.cpp A.po [B.po ...]\n";
    return 2;
  }
  std::ostringstream out;
  out << "// Generated from po/*.po by tools/po_table.cpp; do not edit.\n"
      << "#include \"state/language.h\"\n\nnamespace {\n";
  std::vector<std::string> codes;
  std::vector<size_t> counts;
  for (int i = 2; i < argc; ++i) {
    std::vector<Entry> entries;
    if (!Read(argv[i], &entries)) return 1;
    codes.push_back(Code(argv[i]));
    counts.push_back(entries.size());
    out << "const CatalogueEntry k" << i << "[] = {\n";
    for (const Entry& e : entries) out << "    {\"" << e.id << "\", \"" << e.str << "\"},\n";
    out << "    {nullptr, nullptr}};\n";
  }
  out << "}  // namespace\n\nconst Catalogue kCatalogues[] = {\n";
  for (size_t k = 0; k < codes.size(); ++k)
    out << "    {\"" << codes[k] << "\", k" << k + 2 << ", " << counts[k] << "},\n";
  out << "};\nconst size_t kCatalogueCount = " << codes.size() << ";\n";
  std::ofstream file(argv[1]);
  file << out.str();
  return file ? 0 : 1;
}
