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

#include "shell/bests.h"
#include "shell/files.h"

namespace {

constexpr std::time_t kInUseSeconds = 60;

// Kept recordings are named YYYYMMDD-HHMMSS-PID-NNNNNN.tazu.
bool IsKeptName(const std::string& name) {
  return name.size() > 21 && name[0] >= '0' && name[0] <= '9' && name.ends_with(".tazu");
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

std::string RecordingsFolder() {
  const std::string dir = TazuDir(Place::State);
  return dir.empty() ? std::string() : dir + "/recordings";
}

std::string NewRecordingPath() {
  if (!Saving()) return {};
  const std::string dir = RecordingsFolder();
  std::string error;
  if (!MakeFolder(dir, &error)) {
    SaveFailed("cannot keep the recording: " + error);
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
      SaveFailed("cannot keep the recording " + path + ": " + std::strerror(errno));
      return {};
    }
  }
  return {};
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
  const std::vector<std::string> names = KeptRecordings();
  if (names.size() <= kRecordingsKept) return;
  // Without the whole bests file there is no knowing which games set a
  // best: nothing goes.
  std::vector<GameResult> games;
  if (!ReadBestsWhole(&games)) return;
  std::set<std::string> bests;
  for (const GameResult& g : games)
    if (g.setBest) bests.insert(g.recording);
  const std::string dir = RecordingsFolder();
  const std::time_t now = std::time(nullptr);
  for (size_t i = 0; i + kRecordingsKept < names.size(); ++i) {
    if (bests.count(names[i]) != 0) continue;
    const std::string path = dir + "/" + names[i];
    if (InUse(names[i], path, now)) continue;
    unlink(path.c_str());
  }
}
