// libFuzzer target for tazu-script's reader: any text is a script. It must
// run (status 0, nothing on standard error) or stop cleanly: status 2 with
// exactly one message naming the line number and the line as given, or
// status 1 for a `shot` file that cannot be written. It writes no files
// (fuzz_null_files.cpp); built as tazu_fuzz_script it leaves the view out and
// draws nothing, as tazu_fuzz_script_drawn (TAZU_FUZZ_DRAWN) it draws.
#include <charconv>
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

namespace {

// The runner's bound on a run's ticks, a day of play, scaled down to this
// many, so that no input takes long and an input asking for more meets
// the bound's refusal as a long recording would.
constexpr int64_t kMaxTicks = 5000;

[[noreturn]] void Fail(const std::string& why, const std::string& err) {
  std::fprintf(stderr, "tazu_fuzz_script: %s\nstandard error was: %s\n", why.c_str(), err.c_str());
  std::abort();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Checks a refusal's message: "tazu-script: line N: WHY: LINE\n", one line.
void CheckRefusal(const std::string& err, const std::vector<std::string>& lines, int status) {
  const std::string prefix = "tazu-script: line ";
  if (err.compare(0, prefix.size(), prefix) != 0)
    Fail("status " + std::to_string(status) + " without a line number", err);
  size_t at = prefix.size();
  int64_t number = 0;
  const auto [end, ec] = std::from_chars(err.data() + at, err.data() + err.size(), number);
  if (ec != std::errc{} || number < 1 || number > static_cast<int64_t>(lines.size()))
    Fail("a line number outside the script", err);
  at = static_cast<size_t>(end - err.data());
  if (err.compare(at, 2, ": ") != 0) Fail("no reason after the line number", err);
  const std::string& line = lines[static_cast<size_t>(number - 1)];
  const std::string tail = ": " + line + "\n";
  if (err.size() < at + tail.size() ||
      err.compare(err.size() - tail.size(), tail.size(), tail) != 0)
    Fail("the message does not end with the line as given", err);
  // The reason itself is one line; the script's line may hold anything.
  if (err.substr(0, err.size() - tail.size()).find('\n') != std::string::npos)
    Fail("a message of more than one line", err);
  if (status == 1 && err.find(": cannot write ") == std::string::npos)
    Fail("status 1 for something other than a file", err);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifndef TAZU_FUZZ_DRAWN
  SetDrawing(false);
#endif
  LimitScriptTicks(kMaxTicks);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = Lines(text);
  LineReader in;
  LinesFromText(text, kLargestScript, kLongestScriptLine, &in);
  std::ostringstream out, err;
  const int status = RunScriptLines(&in, out, err);
  std::string message = err.str();
  // The notes first, each one line; a refusal's line is the last.
  while (!message.empty()) {
    const size_t end = message.find('\n');
    if (end == std::string::npos || end + 1 == message.size() || !IsNote(message.substr(0, end)))
      break;
    message.erase(0, end + 1);
  }
  if (status == 0 && IsNote(message.substr(0, message.find('\n'))) &&
      message.find('\n') + 1 == message.size())
    message.clear();
  if (status == 0) {
    if (!message.empty()) Fail("status 0 with a message", message);
  } else if (status == 2 || status == 1) {
    CheckRefusal(message, lines, status);
  } else {
    Fail("status " + std::to_string(status), message);
  }
  return 0;
}
