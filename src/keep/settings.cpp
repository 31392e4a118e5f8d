/*
 * Turns the parsed lines of the settings file into a Settings, lays the command line's values over
 * it, and keeps the window's size and fullscreen in a small file of their own. The settings file
 * is gone through twice: ConfMessages keeps the complaints and drops the values, LoadSettings
 * keeps the values and drops the complaints, so each is printed once. Both files are written under
 * Saving(), so saving must be turned off before LoadSettings runs. The window file uses the same
 * "name = value" form but is judged strictly: one bad line discards it all.
 */
#include "keep/settings.h"

#include <charconv>
#include <iterator>
#include <string_view>

#include "keep/bindings.h"
#include "keep/files.h"
#include "state/language.h"

namespace {

// The number must fill the whole string: "3x" stops at the x and fails. *v may hold the rejected
// number by then (3 here), so a caller must not use it after false.
bool Whole(const std::string& s, int lo, int hi, int* v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc{} && end == s.data() + s.size() && *v >= lo && *v <= hi;
}

// The bindings read these lines themselves.
bool IsBinding(const std::string& name) {
  for (const char* k : kBoundKeyNames)
    if (SameName(name, k)) return true;
  return SameName(name, kPadConfirmName);
}

// Built from the list ParseLang searches, so the message names just what is accepted: "ja or en"
// for those two codes.
std::string KnownLanguages() {
  std::string known;
  for (const std::string& code : Languages()) known += (known.empty() ? "" : " or ") + code;
  return known;
}

// Each line commented out.
std::string Commented(const std::string& lines) {
  std::string out;
  size_t at = 0;
  while (at < lines.size()) {
    const size_t end = lines.find('\n', at);
    // A last line without a newline is taken to the end of the text and gains one: "a\nb" becomes
    // "# a\n# b\n".
    out += "# " + lines.substr(at, end == std::string::npos ? end : end - at) + "\n";
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

std::string WindowStatePath() {
  const std::string dir = TazuDir(Place::State);
  return dir.empty() ? std::string() : InFolder(dir, "window");
}

}  // namespace

// 0 comes from "auto" alone, since the number range starts at 1 and a written 0 is refused.
bool ParseScale(const std::string& value, int* scale) {
  if (SameName(value, "auto")) {
    *scale = 0;
    return true;
  }
  return Whole(value, 1, kMaxScale, scale);
}

// The first letter settles the yes words except "on", which shares its o with "off" and is
// compared whole. *on is left alone on failure, which lets SettingsFrom pass a setting's own field
// and keep its default.
bool ParseYesNo(const std::string& value, bool* on) {
  for (const char* word : {"yes", "true", "on", "1", "no", "false", "off", "0"}) {
    if (!SameName(value, word)) continue;
    *on = word[0] == 'y' || word[0] == 't' || SameName(word, "on") || word[0] == '1';
    return true;
  }
  return false;
}

// Stores the code as the list spells it, not as the value was typed.
bool ParseLang(const std::string& value, std::string* lang) {
  for (const std::string& code : Languages())
    if (SameName(code, value)) {
      *lang = code;
      return true;
    }
  return false;
}

Settings SettingsFrom(const ConfFile& conf, std::vector<std::string>* messages) {
  Settings s;
  const auto bad = [&](const ConfLine& l, const std::string& why) {
    messages->push_back(conf.path + ":" + std::to_string(l.line) + ": " + why);
  };
  for (const ConfLine& l : conf.unread) bad(l, "not a \"name = value\" line: " + l.value);
  // A setting's first line counts; a later one only says where the first is.
  static const char* const kNames[] = {"scale", "fullscreen", "lang", "save"};
  // Runs parallel to kNames; 0 means no line has been accepted for that name yet.
  int firstLine[std::size(kNames)] = {};
  for (const ConfLine& l : conf.lines) {
    if (IsBinding(l.name)) continue;
    size_t n = 0;
    while (n < std::size(kNames) && !SameName(l.name, kNames[n])) ++n;
    if (n < std::size(kNames) && firstLine[n] != 0) {
      bad(l,
          std::string(kNames[n]) + " is set on line " + std::to_string(firstLine[n]) + " already");
      continue;
    }
    // The table's spelling replaces the file's, so the plain comparisons below still match a name
    // that SameName accepted in another form.
    const std::string_view name = n < std::size(kNames) ? kNames[n] : "";
    const size_t said = messages->size();
    if (name == "scale") {
      // Parsed into a local because ParseScale can leave a refused number behind, which would
      // otherwise replace the default.
      int scale = 0;
      if (ParseScale(l.value, &scale)) {
        s.scale = scale;
        s.scaleGiven = true;
      } else {
        bad(l, "scale is auto or a whole number from 1 to " + std::to_string(kMaxScale) +
                   ", not '" + l.value + "'");
      }
    } else if (name == "fullscreen") {
      if (ParseYesNo(l.value, &s.fullscreen)) s.fullscreenGiven = true;
      else bad(l, "fullscreen is yes or no, not '" + l.value + "'");
    } else if (name == "lang") {
      if (ParseLang(l.value, &s.lang)) s.langGiven = true;
      else bad(l, "lang is " + KnownLanguages() + ", not '" + l.value + "'");
    } else if (name == "save") {
      if (!ParseYesNo(l.value, &s.save)) bad(l, "save is yes or no, not '" + l.value + "'");
    } else if (l.name == "pause-unfocused") {
      if (!ParseYesNo(l.value, &s.pauseUnfocused))
        bad(l, "pause-unfocused is yes or no, not '" + l.value + "'");
    } else {
      bad(l, "unknown setting '" + l.name + "'");
    }
    if (n < std::size(kNames) && messages->size() == said) firstLine[n] = l.line;
  }
  return s;
}

// Marking the values as given matters as well: main then opens at the asked scale instead of the
// remembered size.
Settings WithOptions(Settings s, const SettingOptions& o) {
  if (o.scale >= 0) {
    s.scale = o.scale;
    s.scaleGiven = true;
  }
  if (!o.lang.empty()) {
    s.lang = o.lang;
    s.langGiven = true;
  }
  return s;
}

// The key lines come from the default bindings, but the settings above them are literal text and
// must be edited by hand when a default in Settings changes.
std::string DefaultConfText() {
  return "# tazu settings: one \"name = value\" a line; '#' starts a comment.\n"
         "# Every setting is shown at its default, commented out: take away the\n"
         "# '#' in front of one to change it. A command-line option wins over it.\n"
         "\n"
         "# scale = auto         # whole-number scale the window opens at; auto fits the screen\n"
         "# fullscreen = no\n"
         "# lang = ja            # ja or en\n"
         "# save = yes           # no: keep no bests or recordings\n"
         "# pause-unfocused = yes # the game waits under the help card when its window\n"
         "#                       # loses the focus or is minimised in play\n"
         "\n"
         "# The game's keys: the game's key = the keys and pad buttons that press it\n"
         "# (keys as SDL names them, pad buttons as pad: and SDL's controller name;\n"
         "# Mark is Shift+Space in one press, Start is Space on the title and after\n"
         "# the goal). pad-confirm = east makes B confirm instead of A.\n" +
         Commented(BindingLines(DefaultBindings(false))) + "# " + kPadConfirmName + " = south\n";
}

std::vector<std::string> ConfMessages(const ConfFile& conf, std::optional<bool> confirmEast) {
  if (!conf.refused.empty()) return {conf.refused};
  std::vector<std::string> messages;
  SettingsFrom(conf, &messages);
  ReadBindings(conf, confirmEast, &messages);
  return messages;
}

Settings LoadSettings(const ConfFile& conf, bool mayWrite) {
  // A refused file yields the defaults and returns before the write below, so it is not replaced.
  if (conf.path.empty() || !conf.refused.empty()) return {};
  std::vector<std::string> messages;
  Settings s = SettingsFrom(conf, &messages);
  if (conf.missing && mayWrite && Saving()) {
    const std::string dir = TazuDir(Place::Config);
    std::string error;
    // firstStart is set once the file is really there; a failed write reports its error and does
    // not count as a first start.
    if (!MakeFolder(dir, &error) || !WriteSafely(conf.path, DefaultConfText(), &error))
      SaveFailed("cannot write the settings: " + error);
    else s.firstStart = true;
  }
  return s;
}

bool ParseWindowState(std::string_view text, WindowPlace* w) {
  *w = WindowPlace{};
  const ConfFile conf = ParseConf(text);
  // The closing newline shows the text was not cut short: a file ending in "width = 64" could be
  // the start of "width = 640".
  bool good = !conf.lines.empty() && conf.lines[0].name == "version" &&
              conf.lines[0].value == "1" && conf.unread.empty() && text.ends_with('\n');
  for (size_t i = 1; good && i < conf.lines.size(); ++i) {
    const ConfLine& l = conf.lines[i];
    if (l.name == "width") good = Whole(l.value, 1, 100000, &w->width);
    else if (l.name == "height") good = Whole(l.value, 1, 100000, &w->height);
    else if (l.name == "fullscreen") good = ParseYesNo(l.value, &w->fullscreen);
    else good = false;
  }
  // Drops values read before the bad line, so a good width is not kept beside a bad height.
  if (!good) *w = WindowPlace{};
  return good;
}

// Must stay in step with ParseWindowState, which wants the version line first, these names and a
// final newline.
std::string WindowStateText(const WindowPlace& state) {
  return "# the window as tazu last left it\nversion = 1\nwidth = " + std::to_string(state.width) +
         "\nheight = " + std::to_string(state.height) +
         "\nfullscreen = " + (state.fullscreen ? "yes" : "no") + "\n";
}

WindowPlace LoadWindowState(bool mayMove) {
  WindowPlace w;
  const std::string path = WindowStatePath();
  if (path.empty()) return w;
  std::string text, error;
  const ReadStatus read = ReadWhole(path, 4096, &text, &error);
  // No file yet is the ordinary case and gives no warning.
  if (read == ReadStatus::Missing) return w;
  if (read == ReadStatus::Read) {
    if (ParseWindowState(text, &w)) return w;
    error = "damaged";
  }
  // The file is moved only with the caller's leave; main passes Saving(), so a run that keeps
  // nothing warns but leaves it in place.
  const std::string aside =
      mayMove ? MoveAside(path, read == ReadStatus::Read ? "damaged" : "unreadable") : "";
  Warn("cannot use " + path + " (" + error + ")" +
       (aside.empty() ? std::string() : "; moved it to " + aside) + "; the window opens as new");
  return {};
}

void SaveWindowState(const WindowPlace& state) {
  if (!Saving()) return;
  const std::string dir = TazuDir(Place::State);
  std::string error;
  // The folder is made first, and a failure there skips the write, so the error reported is that
  // of the step that failed.
  if (!MakeFolder(dir, &error) ||
      !WriteSafely(InFolder(dir, "window"), WindowStateText(state), &error))
    SaveFailed("cannot save the window's size: " + error);
}
