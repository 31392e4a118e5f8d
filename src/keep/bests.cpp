/*
 * Turns the record of finished games into text and back, saves new results, merges two copies and
 * builds the score tables. Text comes in through ParseBests, which hands game lines to Game, and
 * goes out through FormatBests and Line, so the two ends must agree on fields and order.
 * SaveResult holds a lock while it loads, judges, appends, trims and writes. The vectors run
 * oldest first, which the trimming and the newest-first listings rely on, and BestOf works the
 * bests out afresh from them.
 */
#include "keep/bests.h"

#include <charconv>
#include <cstdio>
#include <set>

#include "hud/hud.h"
#include "keep/files.h"

namespace {

constexpr size_t kLongestLine = 1000;
constexpr size_t kLargestFile = 16 << 20;

// The views point into line and are good only while its text lives. Runs of spaces count as one
// gap, so no field is ever empty.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> f;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) f.push_back(line.substr(i, j - i));
    i = j;
  }
  return f;
}

template <typename T>
bool Number(std::string_view s, T lo, T hi, T* v) {
  // from_chars takes no leading space or plus sign, and it must stop at the end of s, so "12x"
  // fails. A number too big for T fails here, before the range test. *v may be changed even when
  // the result is false.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc{} && end == s.data() + s.size() && *v >= lo && *v <= hi;
}

bool Flag(std::string_view s, bool* v) {
  if (s != "0" && s != "1") return false;
  *v = s == "1";
  return true;
}

bool Digits(std::string_view s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool DateTime(std::string_view d, std::string_view t) {
  // The lengths are tested first because substr and the indexing count on them. Only the shape is
  // checked; the values stay text.
  return d.size() == 10 && Digits(d.substr(0, 4), 4) && d[4] == '-' && Digits(d.substr(5, 2), 2) &&
         d[7] == '-' && Digits(d.substr(8, 2), 2) && t.size() == 8 && Digits(t.substr(0, 2), 2) &&
         t[2] == ':' && Digits(t.substr(3, 2), 2) && t[5] == ':' && Digits(t.substr(6, 2), 2);
}

// A recording's file name: no folder, nothing a shell or a path could misread.
bool PlainName(std::string_view s) {
  if (s == "-") return true;
  // The leading dot rule also shuts out "." and "..". A space is refused below too, as it would
  // split the name into two fields of the game line.
  if (s.empty() || s.size() > 200 || s[0] == '.') return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
          c == '_' || c == '.'))
      return false;
  return true;
}

bool Game(std::string_view line, GameResult* g) {
  const auto f = Fields(line);
  if (f.size() != 10 || f[0] != "game" || !DateTime(f[1], f[2])) return false;
  g->date = std::string(f[1]) + " " + std::string(f[2]);
  // g is filled as the tests pass, so a false return can leave it half written, and ParseBests
  // then drops it. The last step uses a comma so that storing the name counts as true.
  return Number<int16_t>(f[3], 0, 2, &g->difficulty) &&
         Number<int16_t>(f[4], -32768, 32767, &g->score) &&
         Number<int16_t>(f[5], 0, 32767, &g->seconds) &&
         Number<uint32_t>(f[6], 0, 4294967295u, &g->seed) && Flag(f[7], &g->chosenSeed) &&
         Flag(f[8], &g->setBest) && PlainName(f[9]) && (g->recording = std::string(f[9]), true);
}

// The best score and the best time of a difficulty, among the games that count.
struct Best {
  const GameResult* score = nullptr;
  const GameResult* time = nullptr;
};
// The pointers lead into games and may go stale once it changes. Both are set by the first game
// that counts, so they are null together.
Best BestOf(const std::vector<GameResult>& games, int16_t difficulty) {
  Best b;
  for (const GameResult& g : games) {
    if (g.difficulty != difficulty || g.chosenSeed) continue;
    // Strict comparisons leave a tie with the earlier game.
    if (b.score == nullptr || g.score > b.score->score) b.score = &g;
    if (b.time == nullptr || g.seconds < b.time->seconds) b.time = &g;
  }
  return b;
}

std::string Pad(const std::string& s, size_t width, bool right) {
  if (s.size() >= width) return s;
  const std::string fill(width - s.size(), ' ');
  return right ? fill + s : s + fill;
}

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Backslash, u, four digits and the closing zero make 7 bytes, so 8 hold it. A newline, 10,
      // gets the digits 000a.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonGame(const GameResult& g) {
  return "{\"date\": " + Json(g.date) + ", \"difficulty\": " + Json(DifficultyName(g.difficulty)) +
         ", \"score\": " + std::to_string(g.score) + ", \"seconds\": " + std::to_string(g.seconds) +
         ", \"seed\": " + std::to_string(g.seed) +
         ", \"chosen_seed\": " + (g.chosenSeed ? "true" : "false") +
         ", \"recording\": " + (g.recording == "-" ? std::string("null") : Json(g.recording)) + "}";
}

// Keeps the newest kGamesKept games: the oldest go first, except the ones
// that set a best.
void KeepNewest(std::vector<GameResult>* games) {
  if (games->size() <= kGamesKept) return;
  size_t drop = games->size() - kGamesKept;
  std::vector<GameResult> kept;
  for (const GameResult& g : *games) {
    // With 1002 games drop is 2: going from the oldest, the first two without setBest go and the
    // rest are copied. When too few lack setBest, more than kGamesKept remain.
    if (drop > 0 && !g.setBest) {
      --drop;
      continue;
    }
    kept.push_back(g);
  }
  games->swap(kept);
}

// A game's line in the file, which says all there is of it.
std::string Line(const GameResult& g) {
  // Game reads the fields in this order, and MergeBests takes two games as the same when these
  // lines are equal.
  return "game " + g.date + " " + std::to_string(g.difficulty) + " " + std::to_string(g.score) +
         " " + std::to_string(g.seconds) + " " + std::to_string(g.seed) + " " +
         (g.chosenSeed ? "1" : "0") + " " + (g.setBest ? "1" : "0") + " " + g.recording + "\n";
}

}  // namespace

ParsedBests ParseBests(std::string_view text) {
  ParsedBests p;
  if (text.empty()) {
    p.status = BestsStatus::Damaged;
    p.badLine = p.badLines = 1;
    p.why = "empty";
    return p;
  }
  // The games read before and after the first bad line, to name it by.
  size_t gamesBefore = 0;
  const auto damaged = [&p, &gamesBefore](int line, const std::string& why) {
    p.status = BestsStatus::Damaged;
    // Each bad line is counted, but only the first leaves its number, reason and place among the
    // games.
    if (p.badLines++ > 0) return;
    p.badLine = line;
    p.why = why;
    gamesBefore = p.games.size();
  };
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    ++number;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A last line with no line end is where a write stopped short.
    if (end == std::string_view::npos) {
      // It is refused even if it would read as a game: a recording name cut halfway can still pass
      // PlainName.
      damaged(number, "cut short");
      break;
    }
    if (line.size() > kLongestLine) {
      damaged(number, "a line too long");
      continue;
    }
    if (number == 1) {
      int version = 0;
      // "tazu-bests " is 11 characters, so substr(11) is the version. After a bad header the lines
      // that follow are still read as games.
      if (!line.starts_with("tazu-bests ") || !Number<int>(line.substr(11), 1, 1000000, &version)) {
        damaged(1, "not a bests file");
        continue;
      }
      if (version > kBestsVersion) {
        // A newer tazu's lines may mean something else: none is read.
        p.status = BestsStatus::Future;
        p.badLine = p.badLines = 1;
        p.why = "made by a newer tazu (version " + std::to_string(version) + ")";
        return p;
      }
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    GameResult g;
    if (Game(line, &g)) p.games.push_back(g);
    else damaged(number, "not a game line");
  }
  if (p.badLines == 0) return p;
  // gamesBefore is also the index of the first game after the bad line. With 3 games read and
  // gamesBefore 1, games[0] and games[1] are named; at 3 nothing follows, and only games[2] is.
  if (gamesBefore > 0 && gamesBefore < p.games.size())
    p.why += ", between the games of " + p.games[gamesBefore - 1].date + " and " +
             p.games[gamesBefore].date;
  else if (gamesBefore > 0) p.why += ", after the game of " + p.games[gamesBefore - 1].date;
  else if (!p.games.empty()) p.why += ", before the game of " + p.games[0].date;
  if (p.badLines > 1) p.why += "; " + std::to_string(p.badLines) + " damaged lines in all";
  return p;
}

std::string FormatBests(const std::vector<GameResult>& games) {
  std::string text = "tazu-bests " + std::to_string(kBestsVersion) + "\n" +
                     "# date time difficulty score seconds seed chosen-seed set-best recording\n";
  for (const GameResult& g : games) text += Line(g);
  return text;
}

std::string BestsPath() {
  const std::string dir = TazuDir(Place::Data);
  return dir.empty() ? std::string() : InFolder(dir, "bests");
}

namespace {

// Loads the file. With moveBad a file that cannot be used is moved aside
// (and reported) so the next write cannot overwrite it; otherwise only
// reported.
std::vector<GameResult> Load(const std::string& path, bool moveBad) {
  std::string text, error;
  const ReadStatus read = ReadWhole(path, kLargestFile, &text, &error);
  if (read == ReadStatus::Missing) return {};
  ParsedBests p;
  std::string kind;
  if (read == ReadStatus::Failed) {
    kind = "unreadable";
    p.why = error;
  } else {
    p = ParseBests(text);
    if (p.status == BestsStatus::Good) return p.games;
    kind = p.status == BestsStatus::Future ? "future" : "damaged";
    if (p.badLine > 0) p.why = "line " + std::to_string(p.badLine) + ": " + p.why;
  }
  const std::string kept =
      std::to_string(p.games.size()) + " game" + (p.games.size() == 1 ? "" : "s") + " read from it";
  if (!moveBad) {
    Warn("cannot use " + path + " (" + p.why + "); " + kept);
    return p.games;
  }
  const std::string aside = MoveAside(path, kind);
  if (aside.empty()) {
    // Left where it is, and nothing written over it.
    SaveFailed("cannot use " + path + " (" + p.why + ") nor move it aside");
    return {};
  }
  Warn("cannot use " + path + " (" + p.why + "); moved it to " + aside + "; " + kept);
  // The games that did read go on to the caller, so SaveResult writes them into the new file.
  return p.games;
}

}  // namespace

std::vector<GameResult> ReadBests() {
  const std::string path = BestsPath();
  return path.empty() ? std::vector<GameResult>() : Load(path, false);
}

bool ReadBestsWhole(std::vector<GameResult>* games) {
  games->clear();
  const std::string path = BestsPath();
  if (path.empty()) return true;
  std::string text, error;
  const ReadStatus read = ReadWhole(path, kLargestFile, &text, &error);
  if (read == ReadStatus::Missing) return true;
  if (read == ReadStatus::Failed) return false;
  ParsedBests p = ParseBests(text);
  // The games that read are handed over even when the answer is false.
  games->swap(p.games);
  return p.status == BestsStatus::Good;
}

bool BeatsBests(const std::vector<GameResult>& games, const GameResult& result) {
  if (result.chosenSeed) return false;
  const Best b = BestOf(games, result.difficulty);
  // b.time needs no null test of its own, as BestOf sets both together. The first game that counts
  // beats by default, and a tie does not beat.
  return b.score == nullptr || result.score > b.score->score || result.seconds < b.time->seconds;
}

bool SaveResult(GameResult* result) {
  if (!Saving()) return false;
  const std::string dir = TazuDir(Place::Data);
  std::string error;
  if (!MakeFolder(dir, &error)) return SaveFailed("cannot save the score: " + error);
  const std::string path = InFolder(dir, "bests");
  // One lock over the read, the change and the write: two games running at
  // once never lose each other's results.
  FileLock lock;
  // The lock is a file of its own, since Load may move bests away while it is held.
  if (!Lock(path + ".lock", &lock, &error)) return SaveFailed("cannot save the score: " + error);
  // Under the lock no other save is under way: a temporary file left is
  // one a killed save left behind.
  RemoveTemporaries(path);
  std::vector<GameResult> games = Load(path, true);
  // Load could neither use the file nor move it, so writing now would destroy it.
  if (!Saving()) {
    Unlock(&lock);
    return false;
  }
  // Judged before it joins the list, or it would be compared with itself and never beat. The
  // caller sees the mark too.
  result->setBest = BeatsBests(games, *result);
  games.push_back(*result);
  KeepNewest(&games);
  const bool ok = WriteSafely(path, FormatBests(games), &error);
  Unlock(&lock);
  return ok || SaveFailed("cannot save the score: " + error);
}

std::string MergeBests(std::string_view base, std::string_view ours, std::string_view theirs) {
  const ParsedBests mine = ParseBests(ours), other = ParseBests(theirs);
  if (mine.status != BestsStatus::Good || other.status != BestsStatus::Good)
    return std::string(ours);
  // The games counted by their lines: ours's new ones are those base has
  // not, less any theirs has already (a merge already made).
  std::multiset<std::string> known;
  const ParsedBests before = ParseBests(base);
  for (const GameResult& g : before.games) known.insert(Line(g));
  // A game in both base and theirs is held twice. With base A, theirs A B and ours A C, known is A
  // A B: A is struck out, C is new, and the result is A B C.
  for (const GameResult& g : other.games) known.insert(Line(g));
  std::vector<GameResult> games = other.games;
  for (const GameResult& g : mine.games) {
    const auto seen = known.find(Line(g));
    // Erasing by iterator takes out one copy; erasing by value would take every equal line.
    if (seen != known.end()) known.erase(seen);
    else games.push_back(g);
  }
  KeepNewest(&games);
  return FormatBests(games);
}

std::string ScoresTable(const std::vector<GameResult>& games, const std::string& lastRecording) {
  std::string out = "Personal bests (games on a chosen --seed do not count)\n";
  out += "  Difficulty  Best score  Date                 Best time  Date\n";
  for (int16_t d = 0; d <= 2; ++d) {
    const Best b = BestOf(games, d);
    out += "  " + Pad(DifficultyName(d), 10, false) + "  ";
    if (b.score == nullptr) {
      // The widths match the headings above and the 19 characters of a date with its time.
      out += Pad("-", 10, true) + "  " + Pad("-", 19, false) + "  " + Pad("-", 9, true) + "  -\n";
      continue;
    }
    out += Pad(std::to_string(b.score->score), 10, true) + "  " + b.score->date + "  " +
           Pad(std::to_string(b.time->seconds) + " s", 9, true) + "  " + b.time->date + "\n";
  }
  out += "\nLast games (newest first)\n";
  if (games.empty()) out += "  none yet\n";
  else out += "  Date                 Difficulty  Score    Time  Seed\n";
  // The loop walks back from the end, where the newest game is, and stops after 10.
  size_t shown = 0;
  for (auto g = games.rbegin(); g != games.rend() && shown < 10; ++g, ++shown)
    out += "  " + g->date + "  " + Pad(DifficultyName(g->difficulty), 10, false) + "  " +
           Pad(std::to_string(g->score), 5, true) + "  " +
           Pad(std::to_string(g->seconds) + " s", 6, true) + "  " + std::to_string(g->seed) +
           (g->chosenSeed ? " (chosen)" : "") + "\n";
  out +=
      "\nLast game's recording: " + (lastRecording.empty() ? std::string("none") : lastRecording) +
      "\n";
  return out;
}

std::string ScoresJson(const std::vector<GameResult>& games, const std::string& lastRecording) {
  std::string out = "{\n  \"bests\": [";
  // A difficulty with no best still gets an object, filled with nulls, so readers find three
  // entries.
  for (int16_t d = 0; d <= 2; ++d) {
    const Best b = BestOf(games, d);
    out += std::string(d == 0 ? "" : ",") + "\n    {\"difficulty\": " + Json(DifficultyName(d));
    if (b.score == nullptr) {
      out += ", \"score\": null, \"score_date\": null, \"seconds\": null, \"seconds_date\": null}";
      continue;
    }
    out += ", \"score\": " + std::to_string(b.score->score) +
           ", \"score_date\": " + Json(b.score->date) +
           ", \"seconds\": " + std::to_string(b.time->seconds) +
           ", \"seconds_date\": " + Json(b.time->date) + "}";
  }
  out += "\n  ],\n  \"last_games\": [";
  size_t shown = 0;
  for (auto g = games.rbegin(); g != games.rend() && shown < 10; ++g, ++shown)
    out += std::string(shown == 0 ? "" : ",") + "\n    " + JsonGame(*g);
  out += "\n  ],\n  \"last_recording\": " +
         (lastRecording.empty() ? std::string("null") : Json(lastRecording)) + "\n}\n";
  return out;
}
