/*
 * Turns settings text into name and value pairs. ReadConf reads the file and hands its text to
 * ParseConf, which puts each line with content in lines or unread. Names are not checked here, and
 * a repeated name stays as separate entries, in file order.
 */
#include "keep/conf.h"

#include "keep/files.h"

namespace {

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  // ASCII letters alike in either case: the names are the game's own, and
  // the player's locale has no say in them.
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

ConfFile ParseConf(std::string_view text) {
  ConfFile conf;
  // Some editors start a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // On a last line without a newline end is npos, and end + 1 would wrap to 0: the same text
    // would be read forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // The comment goes before '=' is sought, so "a = b # c=d" gives a and b; no value can hold a
    // '#'.
    const std::string_view content = Trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    const size_t eq = content.find('=');
    const std::string_view name =
        eq == std::string_view::npos ? std::string_view() : Trim(content.substr(0, eq));
    // "= 5" is unread, but "save =" passes with an empty value. The first '=' splits: "a = b = c"
    // has the value "b = c".
    if (name.empty()) {
      conf.unread.push_back({number, "", std::string(Trim(line))});
      continue;
    }
    conf.lines.push_back({number, std::string(name), std::string(Trim(content.substr(eq + 1)))});
  }
  return conf;
}

std::string ConfPath() {
  const std::string dir = TazuDir(Place::Config);
  return dir.empty() ? std::string() : InFolder(dir, "tazu.conf");
}

ConfFile ReadConf() {
  const std::string path = ConfPath();
  if (path.empty()) return {};
  std::string text, error;
  const ReadStatus read = ReadWhole(path, kLargestConf, &text, &error);
  ConfFile conf;
  if (read == ReadStatus::Read && text.find('\0') != std::string::npos) {
    conf.refused = path + " is not a text file; using the default settings";
  } else if (read == ReadStatus::Failed) {
    // The player's own file: reported, never moved or written over.
    conf.refused = "cannot read " + path + " (" + error + "); using the default settings";
  } else {
    conf = ParseConf(text);
  }
  // Set last, since ParseConf's result replaces the whole of conf.
  conf.missing = read == ReadStatus::Missing;
  conf.path = path;
  return conf;
}
