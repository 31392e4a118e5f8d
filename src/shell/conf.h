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
};

// Splits the text into lines: blank and comment lines are skipped, and name
// and value lose their surrounding blanks.
ConfFile ParseConf(std::string_view text);

// $XDG_CONFIG_HOME/tazu/tazu.conf, with the default ~/.config when the
// variable is empty or not absolute; empty when neither it nor HOME gives
// an absolute folder.
std::string ConfPath();

// Reads ConfPath(); a missing file is an empty ConfFile with its path set.
// Never writes.
ConfFile ReadConf();
