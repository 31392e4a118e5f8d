// libFuzzer target for the readers of the player's files: the first byte
// of an input picks the reader, the rest is the file's text.
//   0  tazu.conf: settings and bindings. Every message is one line naming
//      the file; the values stay in range; the bindings, written as lines
//      and read back, are the same bindings.
//   1  bests: every game read, written and read back, is the same game,
//      and a file with no bad line is Good.
//   2  the window's state: what reads, written and read back, is the same.
// Nothing is read from or written to disk.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keep/bests.h"
#include "keep/bindings.h"
#include "keep/conf.h"
#include "keep/settings.h"

namespace {

[[noreturn]] void Fail(const std::string& why, std::string_view text) {
  std::fprintf(stderr, "tazu_fuzz_files: %s\ninput was %zu bytes\n", why.c_str(), text.size());
  std::abort();
}

void CheckMessages(const std::vector<std::string>& messages, std::string_view text) {
  for (const std::string& m : messages) {
    if (!m.starts_with("f:")) Fail("a message not naming the file: " + m, text);
    // The line of the file it quotes may hold anything but a line end.
    if (m.find('\n') != std::string::npos) Fail("a message of more than one line: " + m, text);
  }
}

void Conf(std::string_view text) {
  ConfFile conf = ParseConf(text);
  conf.path = "f";
  std::vector<std::string> messages;
  const Settings s = SettingsFrom(conf, &messages);
  if (s.scale < 0 || s.scale > kMaxScale) Fail("scale out of range", text);
  if (s.lang != "ja" && s.lang != "en") Fail("an unknown language: " + s.lang, text);
  const Bindings b = ReadBindings(conf, std::nullopt, &messages);
  CheckMessages(messages, text);
  bool everyKey = true;
  for (const auto& inputs : b.inputs) everyKey = everyKey && !inputs.empty();
  if (!everyKey) return;
  // The bindings in force, as --bindings prints them, read back the same.
  const std::string lines = BindingLines(b);
  ConfFile again = ParseConf(lines);
  again.path = "f";
  std::vector<std::string> more;
  const Bindings back = ReadBindings(again, std::nullopt, &more);
  for (int k = 0; k < kBoundKeys; ++k)
    if (back.inputs[k] != b.inputs[k]) Fail("bindings do not read back: " + lines, text);
  for (const std::string& m : more)
    if (m.find("no key of the keyboard") == std::string::npos)
      Fail("the bindings' own lines give a message: " + m, text);
}

void Bests(std::string_view text) {
  const ParsedBests p = ParseBests(text);
  if ((p.status == BestsStatus::Good) != (p.badLines == 0))
    Fail("status and bad lines differ", text);
  if (p.status == BestsStatus::Good && p.why.find('\n') != std::string::npos)
    Fail("a reason of more than one line", text);
  const std::string written = FormatBests(p.games);
  const ParsedBests back = ParseBests(written);
  if (back.status != BestsStatus::Good) Fail("written games do not read back: " + back.why, text);
  if (FormatBests(back.games) != written) Fail("written games read back otherwise", text);
}

void Window(std::string_view text) {
  WindowPlace w;
  // A file with no size says none is remembered; the game writes sizes only.
  if (!ParseWindowState(text, &w) || w.width == 0 || w.height == 0) return;
  WindowPlace back;
  if (!ParseWindowState(WindowStateText(w), &back) || back.width != w.width ||
      back.height != w.height || back.fullscreen != w.fullscreen)
    Fail("the window's state does not read back", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: Conf(text); break;
    case 1: Bests(text); break;
    default: Window(text); break;
  }
  return 0;
}
