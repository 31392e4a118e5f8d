// tazu.conf: the player's settings, "name = value" lines with '#' starting
// a comment. Settings and key bindings both read it; each takes the names
// it knows and reports its own bad lines.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct ConfLine {
  int line = 0;  // counted from 1
  std::string name, value;
};
struct ConfFile {
  std::string path;              // where it was read from; empty when there is none
  std::vector<ConfLine> lines;   // in file order
  std::vector<ConfLine> unread;  // lines that are not "name = value": value holds the text
  bool missing = false;          // no file there
  // Why the file as a whole is not used (unreadable, not a text file, too
  // large), as one line; its settings and bindings then stay the defaults.
  std::string refused;
};

// Splits the text into lines: a byte-order mark at the start is skipped,
// blank and comment lines are skipped, and name and value lose their
// surrounding blanks; CRLF line ends read as LF.
ConfFile ParseConf(std::string_view text);

// The one rule for setting and key names, and for words among the values
// (yes, no, auto, south...): ASCII letters match whatever their case.
bool SameName(std::string_view a, std::string_view b);

// The largest settings file read.
constexpr size_t kLargestConf = 1 << 20;

// $XDG_CONFIG_HOME/tazu/tazu.conf, with the default ~/.config when the
// variable is empty or not absolute; empty when neither it nor HOME gives
// an absolute folder.
std::string ConfPath();

// Reads ConfPath(): a plain file only, opened without blocking, at most
// kLargestConf bytes. A missing file is an empty ConfFile with its path
// set; one that cannot be used has refused set. Never writes.
ConfFile ReadConf();
