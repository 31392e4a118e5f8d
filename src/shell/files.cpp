#include "shell/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool saving = true;
bool keepingRecordings = true;

std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] == '/' ? std::string(v) : std::string();
}

std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool SyncFolder(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot
  close(fd);
  return ok;
}

}  // namespace

std::string TazuDir(Place place) {
  static const char* const vars[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
  static const char* const defaults[] = {"/.config", "/.local/share", "/.local/state"};
  const auto i = static_cast<size_t>(place);
  std::string base = AbsoluteEnv(vars[i]);
  if (base.empty()) {
    const std::string home = AbsoluteEnv("HOME");
    if (home.empty()) return {};
    base = home + defaults[i];
  }
  return base + "/tazu";
}

void SetSaving(bool on) {
  saving = on;
  keepingRecordings = true;
}
bool Saving() { return saving; }
bool KeepingRecordings() { return keepingRecordings; }
void StopKeepingRecordings() { keepingRecordings = false; }

void Warn(const std::string& line) { std::fprintf(stderr, "tazu: %s\n", line.c_str()); }

bool SaveFailed(const std::string& why) {
  if (saving) Warn(why + "; nothing more is saved this run");
  saving = false;
  return false;
}

bool MakeFolder(const std::string& dir, std::string* error) {
  if (dir.empty() || dir[0] != '/') {
    *error = "no folder to save in";
    return false;
  }
  // Each missing parent in turn, from the root down.
  for (size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
    const std::string part = at == std::string::npos ? dir : dir.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = Reason("cannot make the folder", part);
      return false;
    }
    if (at == std::string::npos) break;
  }
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    struct stat link {};
    const bool dangling =
        lstat(dir.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && stat(dir.c_str(), &st) != 0;
    *error = "cannot make the folder " + dir +
             (dangling ? ": a link to nothing is in its place" : ": a file is in its place");
    return false;
  }
  return true;
}

bool WriteSafely(const std::string& path, std::string_view text, std::string* error) {
  // A link is the player's: the file it points to is written, in its own
  // folder, and the link stays.
  std::string written = path;
  struct stat st {};
  const bool there = lstat(path.c_str(), &st) == 0;
  if (there && S_ISLNK(st.st_mode)) {
    char* target = realpath(path.c_str(), nullptr);
    if (target == nullptr || stat(target, &st) != 0) {
      std::free(target);
      *error = path + " is a link to nothing; it is left as it is";
      return false;
    }
    written = target;
    std::free(target);
  }
  // A file the player made read-only stays as it is.
  if (there && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
    *error = path + " is read-only; it is left as it is";
    return false;
  }
  std::string temp = written + ".tmp-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Reason("cannot write", path);
    return false;
  }
  // mkostemp makes it 0600, which suits the player's own files; a file
  // already there keeps the mode the player gave it.
  bool ok = (!there || !S_ISREG(st.st_mode) || fchmod(fd, st.st_mode & 07777) == 0) &&
            WriteAll(fd, text) && fsync(fd) == 0;
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    errno = err;
    *error = Reason("cannot write", path);
    unlink(temp.c_str());
    return false;
  }
  if (rename(temp.c_str(), written.c_str()) != 0) {
    *error = Reason("cannot write", path);
    unlink(temp.c_str());
    return false;
  }
  if (!SyncFolder(Folder(written))) {
    *error = Reason("cannot flush the folder of", path);
    return false;
  }
  return true;
}

void RemoveTemporaries(const std::string& path) {
  const std::string dir = Folder(path);
  const std::string prefix = path.substr(path.rfind('/') + 1) + ".tmp-";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
      unlink((dir + '/').append(name).c_str());
  }
  closedir(d);
}

ReadStatus ReadWhole(const std::string& path, size_t limit, std::string* text, std::string* error) {
  text->clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    *error = std::strerror(errno);
    return ReadStatus::Failed;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a plain file";
    close(fd);
    return ReadStatus::Failed;
  }
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    *error = "larger than " + std::to_string(limit) + " bytes";
    close(fd);
    return ReadStatus::Failed;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      close(fd);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    text->append(buf, static_cast<size_t>(n));
    if (text->size() > limit) {
      *error = "larger than " + std::to_string(limit) + " bytes";
      close(fd);
      return ReadStatus::Failed;
    }
  }
  close(fd);
  return ReadStatus::Read;
}

std::string MoveAside(const std::string& path, const std::string& kind) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "00000000-000000";
  if (localtime_r(&now, &local) != nullptr)
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + "." + kind + "-" + stamp;
  // Never over an earlier one moved aside in the same second.
  for (int n = 0; n < 100; ++n) {
    std::string to = n == 0 ? base : base + "-" + std::to_string(n);
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) continue;
    if (rename(path.c_str(), to.c_str()) != 0) return {};
    SyncFolder(Folder(path));
    return to;
  }
  return {};
}

bool Lock(const std::string& path, FileLock* lock, std::string* error) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = Reason("cannot lock", path);
    return false;
  }
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    *error = Reason("cannot lock", path);
    close(fd);
    return false;
  }
  lock->fd = fd;
  return true;
}

void Unlock(FileLock* lock) {
  if (lock->fd >= 0) close(lock->fd);  // closing lets the lock go
  lock->fd = -1;
}

std::string LocalStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[32] = "0000-00-00 00:00:00";
  if (localtime_r(&now, &local) != nullptr)
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}
