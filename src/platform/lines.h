// A file read a line at a time, never whole: a recording or a script can be
// large, and any file a player is handed may be hostile. Only a plain file
// opens (opened without blocking, so a FIFO cannot stall the game), or, for
// standard input, a pipe or a terminal; a line and the whole are bounded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

struct LineReader {
  ReadHandle file;  // closed by CloseLines when it is the reader's own
  std::string buffer;
  size_t at = 0;  // the first byte not yet handed out
  bool end = false;
  uint64_t bytes = 0, limit = 0;
  size_t longest = 0;
};

// Opens path for reading. False with a short reason ("a folder, not a
// file", "not a plain file", strerror's text, "larger than N bytes").
// missing is set when there is no such file.
bool OpenLines(const std::string& path, uint64_t limit, size_t longest, LineReader* r,
               std::string* error, bool* missing = nullptr);
// Standard input: a plain file, a pipe or a terminal.
bool OpenStandardInput(uint64_t limit, size_t longest, LineReader* r, std::string* error);

// Text already in memory, read the same way (the tests and fuzz targets).
void LinesFromText(std::string text, uint64_t limit, size_t longest, LineReader* r);

enum class LineRead {
  Line,      // a whole line, its '\n' taken off
  Cut,       // the last line, with no '\n': where a write stopped short
  End,       // nothing more
  TooLong,   // a line longer than the reader's longest
  TooLarge,  // more bytes than its limit
  Failed,    // a read error, in error
};
LineRead NextLine(LineReader* r, std::string* line, std::string* error);
void CloseLines(LineReader* r);
