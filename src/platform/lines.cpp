/*
 * Hands out text one line at a time from a file, standard input or memory. An opening function
 * fills the LineReader, NextLine takes lines from its buffer and reads another chunk when no
 * newline is left in it, and CloseLines closes the file and resets the reader.
 */
#include "platform/lines.h"

#include <string>
#include <utility>

namespace {

constexpr size_t kChunk = 65536;

void Prepare(const ReadHandle& file, uint64_t limit, size_t longest, LineReader* r) {
  *r = LineReader{};
  r->file = file;
  r->limit = limit;
  r->longest = longest;
}

}  // namespace

bool OpenLines(const std::string& path, uint64_t limit, size_t longest, LineReader* r,
               std::string* error, bool* missing) {
  *r = LineReader{};
  ReadHandle file;
  if (!OpenRead(path, limit, &file, error, missing)) return false;
  Prepare(file, limit, longest, r);
  return true;
}

bool OpenStandardInput(uint64_t limit, size_t longest, LineReader* r, std::string* error) {
  *r = LineReader{};
  ReadHandle file;
  if (!OpenReadStandardInput(limit, &file, error)) return false;
  Prepare(file, limit, longest, r);
  return true;
}

void LinesFromText(std::string text, uint64_t limit, size_t longest, LineReader* r) {
  Prepare(ReadHandle{}, limit, longest, r);
  r->bytes = text.size();
  r->buffer = std::move(text);
  r->end = true;
}

LineRead NextLine(LineReader* r, std::string* line, std::string* error) {
  for (;;) {
    const size_t nl = r->buffer.find('\n', r->at);
    if (nl != std::string::npos) {
      if (nl - r->at > r->longest) return LineRead::TooLong;
      line->assign(r->buffer, r->at, nl - r->at);
      r->at = nl + 1;
      return LineRead::Line;
    }
    // An unfinished line may be exactly longest bytes: with longest 4, "abcd" reads on and "abcde"
    // stops here. This also keeps the buffer within longest plus one chunk.
    if (r->buffer.size() - r->at > r->longest) return LineRead::TooLong;
    if (r->end || r->file.fd < 0) {
      // Text from memory meets its limit only here, after its whole lines have been handed out.
      if (r->bytes > r->limit) return LineRead::TooLarge;
      if (r->at >= r->buffer.size()) return LineRead::End;
      line->assign(r->buffer, r->at, std::string::npos);
      r->at = r->buffer.size();
      return LineRead::Cut;
    }
    r->buffer.erase(0, r->at);
    r->at = 0;
    const size_t had = r->buffer.size();
    r->buffer.resize(had + kChunk);
    const int64_t n = ReadSome(&r->file, r->buffer.data() + had, kChunk, error);
    // Cuts off the unfilled padding, which would otherwise be taken for text.
    r->buffer.resize(had + static_cast<size_t>(n > 0 ? n : 0));
    if (n < 0) return LineRead::Failed;
    if (n == 0) r->end = true;
    r->bytes += static_cast<uint64_t>(n);
    if (r->bytes > r->limit) return LineRead::TooLarge;
  }
}

void CloseLines(LineReader* r) {
  CloseRead(&r->file);
  *r = LineReader{};
}
