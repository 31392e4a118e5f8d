#include "shell/recordings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string_view>
#include <utility>

#include "shell/bests.h"
#include "shell/files.h"

namespace {

constexpr std::time_t kInUseSeconds = 60;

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
  const size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos) return true;
  const std::string dir = path.substr(0, slash);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return errno == ENOENT;
  bool all = true;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (!name.starts_with("bests.") || name == "bests.lock" || name.starts_with("bests.tmp-"))
      continue;
    std::string text, error;
    if (ReadWhole((dir + "/").append(name), 16 << 20, &text, &error) == ReadStatus::Read)
      NamesIn(text, names);
    else all = false;
  }
  closedir(d);
  return all;
}

// A game running in another copy writes its file every tick: a file of
// another process that is still there, written a moment ago, is left.
bool InUse(const std::string& name, const std::string& path, std::time_t now) {
  const size_t dash = name.find('-', 16);
  if (dash == std::string::npos) return false;
  const long pid = std::strtol(name.c_str() + 16, nullptr, 10);
  if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) != 0) return false;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && now - st.st_mtime < kInUseSeconds;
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
  return dir.empty() ? std::string() : dir + "/recordings";
}

std::string NewRecordingPath() {
  if (!Saving() || !KeepingRecordings()) return {};
  const std::string dir = RecordingsFolder();
  std::string error;
  if (!MakeFolder(dir, &error)) {
    RecordingsFailed("cannot keep the recording: " + error);
    return {};
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "00000000-000000";
  if (localtime_r(&now, &local) != nullptr)
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  static int count = 0;
  for (int tries = 0; tries < 1000; ++tries) {
    // The count padded, so that names sort in the order the games began.
    char number[16];
    std::snprintf(number, sizeof number, "%06d", ++count % 1000000);
    std::string path = dir + "/" + stamp + "-" + std::to_string(getpid()) + "-" + number + ".tazu";
    // Made here, empty, so no other copy of the game takes the name.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) {
      RecordingsFailed("cannot keep the recording " + path + ": " + std::strerror(errno));
      return {};
    }
  }
  return {};
}

std::string TitleRecordingPath() {
  if (!Saving() || !KeepingRecordings()) return {};
  const std::string dir = RecordingsFolder();
  std::string error;
  if (!MakeFolder(dir, &error)) {
    RecordingsFailed("cannot keep the recording: " + error);
    return {};
  }
  return dir + "/.title-" + std::to_string(getpid()) + ".tazu";
}

std::vector<std::string> KeptByWriting() {
  const std::string dir = RecordingsFolder();
  const std::time_t now = std::time(nullptr);
  struct Kept {
    bool ahead;  // written "after now": before the clock was put back
    struct timespec at;
    std::string name;
  };
  std::vector<Kept> kept;
  for (const std::string& name : KeptRecordings()) {
    struct stat st {};
    if (stat((dir + "/").append(name).c_str(), &st) != 0) continue;
    kept.push_back({st.st_mtim.tv_sec > now, st.st_mtim, name});
  }
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    if (a.ahead != b.ahead) return a.ahead;
    if (a.at.tv_sec != b.at.tv_sec) return a.at.tv_sec < b.at.tv_sec;
    return a.at.tv_nsec < b.at.tv_nsec;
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
  DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (IsKeptName(name)) names.push_back(name);
  }
  closedir(d);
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
    const std::string path = dir + "/" + names[i];
    if (InUse(names[i], path, now)) continue;
    unlink(path.c_str());
  }
}
