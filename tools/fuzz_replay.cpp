// libFuzzer target for the replay's reading: any bytes are a file handed
// to `tazu --replay` or tazu-script. The first two bytes pick the reader's
// line and size limits (small, so that they are reached); the rest is the
// file, put in a memory file and read as the replay reads it.
//   - the lines read, with their line ends, are the file's first bytes;
//     a cut line is only ever the last; a refusal only where a limit is;
//   - a file that opens with the recording header runs through the
//     runner as a recording (its ticks bounded, as the replay's check is):
//     it writes no file, and ends with status 0 and only notes, or with
//     one line naming the line.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_notes.h"
#include "platform/lines.h"
#include "platform/video.h"
#include "runner/script.h"

extern int fuzzFilesWritten;

namespace {

constexpr int64_t kMaxTicks = 5000;

[[noreturn]] void Fail(const std::string& why, const std::string& more) {
  std::fprintf(stderr, "tazu_fuzz_replay: %s\n%s\n", why.c_str(), more.c_str());
  std::abort();
}

void CheckReading(const std::string& text, uint64_t limit, size_t longest) {
  const int fd = memfd_create("tazu-fuzz", MFD_CLOEXEC);
  if (fd < 0) Fail("no memory file", "");
  if (!text.empty() && write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    Fail("cannot fill the memory file", "");
  LineReader r;
  std::string error;
  const bool opened = OpenLines("/proc/self/fd/" + std::to_string(fd), limit, longest, &r, &error);
  close(fd);
  if (!opened) {
    if (text.size() <= limit) Fail("refused a file within its limit: " + error, "");
    return;
  }
  if (text.size() > limit) Fail("opened a file over its limit", "");
  std::string read, line;
  for (;;) {
    const LineRead got = NextLine(&r, &line, &error);
    if (got == LineRead::Line) {
      if (line.size() > longest) Fail("a line over the limit", "");
      read += line + "\n";
      continue;
    }
    if (got == LineRead::Cut) {
      read += line;
      if (read != text) Fail("a cut line that is not the last", "");
      if (NextLine(&r, &line, &error) != LineRead::End) Fail("more after a cut line", "");
    } else if (got == LineRead::End) {
      if (read != text) Fail("the lines are not the file", "");
    } else if (got == LineRead::TooLong) {
      const size_t next = text.find('\n', read.size());
      const size_t length = (next == std::string::npos ? text.size() : next) - read.size();
      if (text.compare(0, read.size(), read) != 0 || length <= longest)
        Fail("too long, but it is not", "");
    } else {
      Fail("refused while reading: " + error, "");
    }
    break;
  }
  CloseLines(&r);
}

void CheckRecording(const std::string& text) {
  LineReader r;
  LinesFromText(text, kLargestScript, kLongestScriptLine, &r);
  std::ostringstream out, err;
  fuzzFilesWritten = 0;
  const int status = RunScriptLines(&r, out, err);
  const std::string said = err.str();
  if (fuzzFilesWritten != 0) Fail("a recording wrote a file", said);
  if (status != 0 && status != 1 && status != 2) Fail("status " + std::to_string(status), said);
  // Notes, then for a refusal its one line.
  std::istringstream lines(said);
  std::vector<std::string> all;
  for (std::string l; std::getline(lines, l);) all.push_back(l);
  if (status != 0 && all.empty()) Fail("a refusal with no line", said);
  for (size_t i = 0; i < all.size(); ++i) {
    if (!all[i].starts_with("tazu-script: line ")) Fail("a line not naming its line", said);
    if (status != 0 && i + 1 == all.size()) break;
    if (!IsNote(all[i])) Fail("a message that is not a note", said);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetDrawing(false);
  LimitScriptTicks(kMaxTicks);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return -1;
  const uint64_t limit = 64 + data[0] * 16;
  const size_t longest = 1 + data[1] % 128;
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  CheckReading(text, limit, longest);
  if (IsRecordingHeader(text.substr(0, text.find('\n')))) CheckRecording(text);
  return 0;
}
