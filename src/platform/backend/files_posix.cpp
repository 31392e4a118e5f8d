// The files on POSIX systems (Linux, and the browser's emulated one):
// every call to the system that the player's files make; the process is
// process_posix.cpp's.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/files.h"

namespace {

// Wraps the POSIX calls that find, read, replace and lock files, and turns their failures into a
// status, in many cases with a text made from errno. Reading goes from OpenRead or
// OpenReadStandardInput through ReadSome, until it returns 0, to CloseRead. WriteSafely writes a
// temporary file beside the old one, syncs it, renames it over and syncs the folder, so a reader
// finds the old text or the new, not a part. Folders named by environment variables count only
// when absolute.
std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && IsAbsolutePath(v) ? std::string(v) : std::string();
}

// Reads errno as it stands, so call it before anything else can change it.
std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // One write may take only part of the text: of 100 bytes with 60 taken, the loop goes on with
    // the last 40.
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 sets no errno, so one is given here for the caller's message.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Syncing a file does not cover its name in the folder; after a rename the folder needs its own
// fsync for the new name to outlast a crash.
bool SyncFolder(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot
  close(fd);
  return ok;
}

// An open file that must be plain and at most limit bytes long.
bool PlainAndWithin(int fd, uint64_t limit, std::string* error) {
  struct stat st {};
  // Asked of the open descriptor, not the path, so the file checked is the one that will be read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a plain file";
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > limit) {
    *error = "larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  return true;
}

}  // namespace

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path[0] == '/'; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "name" gives ".", "/name" gives "/" and "/a/name" gives "/a".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

std::string UserFolderPath(UserFolder kind) {
  static const char* const vars[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
  static const char* const defaults[] = {"/.config", "/.local/share", "/.local/state"};
  // The enum's value indexes both tables, so their order must follow UserFolder's.
  const auto i = static_cast<size_t>(kind);
  std::string base = AbsoluteEnv(vars[i]);
  if (base.empty()) {
    const std::string home = AbsoluteEnv("HOME");
    // Without an absolute HOME the result is empty, which MakeFolder refuses.
    if (home.empty()) return {};
    base = home + defaults[i];
  }
  return base;
}

// In a page the folders are the page's own, kept in the browser's storage:
// no player sees them.
FolderNames UserFolderNames() {
#ifdef __EMSCRIPTEN__
  return FolderNames::Browser;
#else
  return FolderNames::Xdg;
#endif
}

bool MakeFolder(const std::string& dir, std::string* error) {
  if (dir.empty() || !IsAbsolutePath(dir)) {
    *error = "no folder to save in";
    return false;
  }
  // Each missing parent in turn, from the root down; 0700, as the XDG
  // rules ask.
  for (size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
    const std::string part = at == std::string::npos ? dir : dir.substr(0, at);
    // EEXIST is also what a file in the folder's place gives, so the loop lets it by and the stat
    // below settles what is there. That stat follows links, so a link to a folder will do.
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

ListStatus ListFolder(const std::string& dir, std::vector<std::string>* names) {
  // Cleared first, so a missing or unreadable folder leaves no old names behind.
  names->clear();
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return errno == ENOENT ? ListStatus::Missing : ListStatus::Failed;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  closedir(d);
  return ListStatus::Listed;
}

bool OpenRead(const std::string& path, uint64_t limit, ReadHandle* h, std::string* error,
              bool* missing) {
  if (missing != nullptr) *missing = false;
  *h = ReadHandle{};
  // O_NONBLOCK keeps the open from waiting on a named pipe with no writer; PlainAndWithin then
  // turns the pipe away. O_NOCTTY keeps a terminal from becoming the process's controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (missing != nullptr) *missing = errno == ENOENT;
    *error = std::strerror(errno);
    return false;
  }
  if (!PlainAndWithin(fd, limit, error)) {
    close(fd);
    return false;
  }
  h->fd = fd;
  h->owned = true;
  return true;
}

bool OpenReadStandardInput(uint64_t limit, ReadHandle* h, std::string* error) {
  *h = ReadHandle{};
  struct stat st {};
  if (fstat(STDIN_FILENO, &st) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  const bool fits = S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
                    isatty(STDIN_FILENO) != 0;
  if (!fits) {
    *error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a plain file, pipe or terminal";
    return false;
  }
  // Only a plain file has its size known beforehand. For a pipe, socket or terminal the caller
  // must count what it reads.
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > limit) {
    *error = "larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  h->fd = STDIN_FILENO;
  // Not owned, so that CloseRead leaves standard input open.
  h->owned = false;
  return true;
}

// Returns the bytes read, which may be fewer than size, 0 at the end and -1 on an error.
int64_t ReadSome(ReadHandle* h, char* buf, size_t size, std::string* error) {
  for (;;) {
    const ssize_t n = read(static_cast<int>(h->fd), buf, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      // A terminal or pipe left non-blocking by whoever started us: wait.
      const timespec pause{0, 10000000};
      // 10,000,000 ns is 10 ms, so the wait looks about a hundred times a second instead of
      // spinning.
      nanosleep(&pause, nullptr);
      continue;
    }
    *error = std::strerror(errno);
    return -1;
  }
}

void CloseRead(ReadHandle* h) {
  if (h->fd >= 0 && h->owned) close(static_cast<int>(h->fd));
  *h = ReadHandle{};
}

bool WriteSafely(const std::string& path, std::string_view text, std::string* error) {
  // A link is the player's: the file it points to is written, in its own
  // folder, and the link stays.
  std::string written = path;
  struct stat st {};
  const bool there = lstat(path.c_str(), &st) == 0;
  if (there && S_ISLNK(st.st_mode)) {
    char* target = realpath(path.c_str(), nullptr);
    // This stat refills st with the target's details, so the read-only check and the kept mode
    // below concern the file, not the link.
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
  // Kept in the same folder, since a rename cannot cross file systems. mkostemp fills in the X's
  // in place, so temp then holds the real name.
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
  // Saved because close may overwrite errno; the first failure is the one reported.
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
  // By now path already holds the new text, so false here means only that the rename may not yet
  // be on the disk.
  if (!SyncFolder(FolderOf(written))) {
    *error = Reason("cannot flush the folder of", path);
    return false;
  }
  return true;
}

std::string MoveAside(const std::string& path, const std::string& kind) {
  const std::string base =
      path + "." + kind + "-" + LocalTimeText("%Y%m%d-%H%M%S", "00000000-000000");
  // Never over an earlier one moved aside in the same second.
  for (int n = 0; n < 100; ++n) {
    std::string to = n == 0 ? base : base + "-" + std::to_string(n);
    struct stat st {};
    // lstat counts even a link to nothing as a taken name. The names tried end in nothing, then
    // "-1" up to "-99"; after that the result is empty.
    if (lstat(to.c_str(), &st) == 0) continue;
    if (rename(path.c_str(), to.c_str()) != 0) return {};
    SyncFolder(FolderOf(path));
    return to;
  }
  return {};
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool RenameOver(const std::string& from, const std::string& to, std::string* error) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  *error = std::strerror(errno);
  return false;
}

CreateStatus CreateNew(const std::string& path, std::string* error) {
  // O_EXCL makes the check and the creation one step, so of two copies of the game racing for a
  // name just one gets Made.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    return CreateStatus::Made;
  }
  if (errno == EEXIST) return CreateStatus::Exists;
  *error = std::strerror(errno);
  return CreateStatus::Failed;
}

bool CanWrite(const std::string& path, std::string* error) {
  struct stat st {};
  bool writable = false;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      // Set by hand, as stat succeeded; the last lines make the message from errno on each failing
      // path.
      errno = EISDIR;
    } else {
      // Opened without O_CREAT or O_TRUNC, the file stays as it is.
      const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      writable = fd >= 0;
      if (writable) close(fd);
    }
  } else if (errno == ENOENT) {
    // A new file needs a folder it may create files in.
    const size_t slash = path.rfind('/');
    // The slash is kept so that "/name" asks about "/" and not an empty path.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    writable = access(folder.c_str(), W_OK | X_OK) == 0;
  }
  if (!writable) *error = std::strerror(errno);
  return writable;
}

// Empties a file already there; the caller closes the result, which is null on failure.
std::FILE* OpenWrite(const std::string& path) { return std::fopen(path.c_str(), "w"); }

// fflush comes first, as fsync cannot see what is still in the stream's own buffer.
bool SyncToDisk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

bool ModifiedTime(const std::string& path, std::time_t* when) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  *when = st.st_mtime;
  return true;
}

bool Lock(const std::string& path, FileLock* lock, std::string* error) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = Reason("cannot lock", path);
    return false;
  }
  // Waits until the other holder lets go, starting again after a signal. The lock goes with the
  // descriptor, so a process that dies releases it, and O_CLOEXEC keeps a program started by exec
  // from holding on to it.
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
  if (lock->fd >= 0) close(static_cast<int>(lock->fd));  // closing lets the lock go
  // Marks the lock as gone, so a second Unlock cannot close a descriptor since reused. The lock
  // file itself stays.
  lock->fd = -1;
}

// The signal would end the process by default; ignored, the write fails with EFBIG instead and
// WriteAll returns false.
void SurviveFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

bool LocalTime(std::time_t t, std::tm* local) { return localtime_r(&t, local) != nullptr; }
