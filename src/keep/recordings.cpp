#include "keep/recordings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string_view>
#include <utility>

#include "keep/bests.h"
#include "keep/files.h"

namespace {

constexpr std::time_t kInUseSeconds = 60;
// A file's time may be a second past time()'s: file systems take it from a
// finer clock, which reaches the next second first. Only a file further
// ahead was written before the clock was put back.
constexpr std::time_t kFileClockAhead = 1;

bool Digits(std::string_view s, size_t from, size_t to) {
  if (to > s.size() || from >= to) return false;
  for (size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Every kept-name token of a copy of the bests: a game named there as
// having set a best keeps its recording, whatever state the copy is in.
void NamesIn(std::string_view text, std::set<std::string>* names) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of(" \t\r\n", i);
    const std::string_view word = text.substr(i, end == std::string_view::npos ? end : end - i);
    if (IsKeptName(word)) names->insert(std::string(word));
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
}

// The copies of the bests moved aside (bests.damaged-..., bests.future-...,
// bests.unreadable-...); false when one cannot be read, so that nothing
// may be decided without it.
bool NamesInCopies(std::set<std::string>* names) {
  const std::string path = BestsPath();
  if (path.empty() || !IsAbsolutePath(path)) return true;
  const std::string dir = FolderOf(path);
  std::vector<std::string> entries;
  const ListStatus listed = ListFolder(dir, &entries);
  if (listed != ListStatus::Listed) return listed == ListStatus::Missing;
  bool all = true;
  for (const std::string& name : entries) {
    if (!name.starts_with("bests.") || name == "bests.lock" || name.starts_with("bests.tmp-"))
      continue;
    std::string text, error;
    if (ReadWhole(InFolder(dir, name), 16 << 20, &text, &error) == ReadStatus::Read)
      NamesIn(text, names);
    else all = false;
  }
  return all;
}

// A game running in another copy writes its file every tick: a file of
// another process that is still there, written a moment ago, is left.
bool InUse(const std::string& name, const std::string& path, std::time_t now) {
  const size_t dash = name.find('-', 16);
  if (dash == std::string::npos) return false;
  const long long pid = std::strtoll(name.c_str() + 16, nullptr, 10);
  if (pid <= 0 || pid == ProcessId() || !ProcessAlive(pid)) return false;
  std::time_t written = 0;
  return ModifiedTime(path, &written) && now - written < kInUseSeconds;
}

}  // namespace

// Kept recordings are named YYYYMMDD-HHMMSS-PID-NNNNNN.tazu, checked
// exactly: no name a player gives a file of their own looks like it.
bool IsKeptName(std::string_view name) {
  const size_t pidEnd = name.size() < 19 ? 0 : name.size() - 12;
  return name.size() >= 29 && name.size() <= 38 && Digits(name, 0, 8) && name[8] == '-' &&
         Digits(name, 9, 15) && name[15] == '-' && Digits(name, 16, pidEnd) &&
         name[pidEnd] == '-' && Digits(name, pidEnd + 1, pidEnd + 7) &&
         name.substr(pidEnd + 7) == ".tazu";
}

bool RecordingsFailed(const std::string& why) {
  if (KeepingRecordings()) Warn(why + "; no more recordings are kept this run (the bests are)");
  StopKeepingRecordings();
  return false;
}

std::string RecordingsFolder() {
  const std::string dir = TazuDir(Place::State);
  return dir.empty() ? std::string() : InFolder(dir, "recordings");
}

namespace {

// The recordings folder, made if need be; empty when none is kept this run.
std::string KeptRecordingsFolder() {
  if (!Saving() || !KeepingRecordings()) return {};
  std::string dir = RecordingsFolder();
  std::string error;
  if (!MakeFolder(dir, &error)) {
    RecordingsFailed("cannot keep the recording: " + error);
    return {};
  }
  return dir;
}

}  // namespace

std::string NewRecordingPath() {
  const std::string dir = KeptRecordingsFolder();
  if (dir.empty()) return {};
  const std::string stamp = LocalTimeText("%Y%m%d-%H%M%S", "00000000-000000");
  static int count = 0;
  for (int tries = 0; tries < 1000; ++tries) {
    // The count padded, so that names sort in the order the games began.
    char number[16];
    std::snprintf(number, sizeof number, "%06d", ++count % 1000000);
    std::string path =
        InFolder(dir, stamp + "-" + std::to_string(ProcessId()) + "-" + number + ".tazu");
    // Made here, empty, so no other copy of the game takes the name.
    std::string why;
    const CreateStatus made = CreateNew(path, &why);
    if (made == CreateStatus::Made) return path;
    if (made == CreateStatus::Failed) {
      RecordingsFailed("cannot keep the recording " + path + ": " + why.c_str());
      return {};
    }
  }
  return {};
}

std::string TitleRecordingPath() {
  const std::string dir = KeptRecordingsFolder();
  if (dir.empty()) return {};
  // A title file whose process is gone (killed, crashed) holds no game.
  std::vector<std::string> entries;
  if (ListFolder(dir, &entries) == ListStatus::Listed)
    for (const std::string& name : entries) {
      const size_t end = name.size() - 5;
      if (name.size() < 13 || name.size() > 22 || !name.starts_with(".title-") ||
          !name.ends_with(".tazu") || !Digits(name, 7, end))
        continue;
      const long pid = std::strtol(name.c_str() + 7, nullptr, 10);
      if (pid > 0 && pid != ProcessId() && !ProcessAlive(pid)) RemoveFile(InFolder(dir, name));
    }
  return InFolder(dir, ".title-" + std::to_string(ProcessId()) + ".tazu");
}

std::vector<std::string> KeptByWriting() {
  const std::string dir = RecordingsFolder();
  const std::time_t now = std::time(nullptr);
  struct Kept {
    bool ahead;  // written "after now": before the clock was put back
    std::time_t at;
    std::string name;
  };
  std::vector<Kept> kept;
  for (const std::string& name : KeptRecordings()) {
    std::time_t at = 0;
    if (!ModifiedTime(InFolder(dir, name), &at)) continue;
    kept.push_back({at > now + kFileClockAhead, at, name});
  }
  // Written in the same second, they stay in the order of their names.
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    if (a.ahead != b.ahead) return a.ahead;
    return a.at < b.at;
  });
  std::vector<std::string> names;
  names.reserve(kept.size());
  for (Kept& k : kept) names.push_back(std::move(k.name));
  return names;
}

std::string LastKeptRecording() {
  const std::vector<std::string> names = KeptByWriting();
  return names.empty() ? std::string() : names.back();
}

std::vector<std::string> KeptRecordings() {
  std::vector<std::string> names;
  const std::string dir = RecordingsFolder();
  std::vector<std::string> entries;
  if (dir.empty() || ListFolder(dir, &entries) != ListStatus::Listed) return names;
  for (const std::string& name : entries)
    if (IsKeptName(name)) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

void PruneRecordings() {
  if (!Saving()) return;
  const std::vector<std::string> names = KeptByWriting();
  if (names.size() <= kRecordingsKept) return;
  // Without the whole bests file there is no knowing which games set a
  // best: nothing goes.
  std::vector<GameResult> games;
  if (!ReadBestsWhole(&games)) return;
  std::set<std::string> bests;
  for (const GameResult& g : games)
    if (g.setBest) bests.insert(g.recording);
  if (!NamesInCopies(&bests)) return;
  const std::string dir = RecordingsFolder();
  const std::time_t now = std::time(nullptr);
  for (size_t i = 0; i + kRecordingsKept < names.size(); ++i) {
    if (bests.count(names[i]) != 0) continue;
    const std::string path = InFolder(dir, names[i]);
    if (InUse(names[i], path, now)) continue;
    RemoveFile(path);
  }
}
