/*
 * Turns the text of tazu.conf into numbered names and values, and keeps the lines it cannot split
 * so that callers can report them.
 */
#include "shell/conf.h"

#include <fstream>
#include <sstream>

#include "shell/files.h"

namespace {

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

ConfFile ParseConf(std::string_view text) {
  ConfFile conf;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // A '#' anywhere starts a comment, so a value cannot hold one.
    const std::string_view content = Trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    const size_t eq = content.find('=');
    const std::string_view name =
        eq == std::string_view::npos ? std::string_view() : Trim(content.substr(0, eq));
    // Reached by a line without '=' and by one like "= 5".
    if (name.empty()) {
      conf.unread.push_back({number, "", std::string(Trim(line))});
      continue;
    }
    // Splits at the first '=': "a = b=c" gives "b=c". A repeated name keeps both lines, and a
    // value may be empty.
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
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  ConfFile conf = ParseConf(text.str());
  conf.path = path;
  return conf;
}
