// The notes a run that goes on gives: a recording's shots skipped, its cut
// last line left out, its newer version. Both fuzz targets that run
// recordings let these through and nothing else.
#pragma once
#include <cstddef>
#include <string>

inline bool IsNote(const std::string& l) {
  const std::string prefix = "tazu-script: line ";
  if (!l.starts_with(prefix)) return false;
  size_t at = prefix.size();
  while (at < l.size() && l[at] >= '0' && l[at] <= '9') ++at;
  const std::string rest = l.substr(at);
  return rest == ": a recording writes no file: its shot lines are skipped" ||
         rest == " is cut short, where the recording stopped: it ran to the line before" ||
         (rest.starts_with(": made by tazu ") &&
          rest.ends_with("): it may not replay as it was played"));
}
