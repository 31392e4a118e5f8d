// The files and the process on Windows: every call to the system that the
// player's files make, through the wide-character calls, so that a user
// whose name has letters outside ASCII keeps everything. The same
// loss-free rules as on POSIX in Windows' own terms: a write goes to a
// temporary file beside the file, is flushed (FlushFileBuffers) and moved
// over it in one step (MoveFileExW, replacing, written through); a lock is
// LockFileEx on the lock file; files are opened with sharing that lets a
// writer replace them while they are read.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/backend/win32.h"
#include "platform/files.h"

namespace {

// The errors that mean there is no such file.
bool Absent(DWORD e) {
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME ||
         e == ERROR_INVALID_DRIVE || e == ERROR_BAD_NETPATH;
}

std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + LastErrorText();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// A folder named by a variable, as cross-platform programs on Windows read
// the XDG ones (Git does): only when it is set to an absolute path.
std::string AbsoluteEnv(const wchar_t* name) {
  const wchar_t* v = _wgetenv(name);
  if (v == nullptr) return {};
  std::string path = Narrow(v);
  return IsAbsolutePath(path) ? path : std::string();
}

HANDLE Handle(intptr_t fd) { return reinterpret_cast<HANDLE>(fd); }

bool WriteAll(HANDLE h, std::string_view text) {
  constexpr size_t kPiece = 1 << 20;
  while (!text.empty()) {
    const DWORD want = static_cast<DWORD>(text.size() < kPiece ? text.size() : kPiece);
    DWORD wrote = 0;
    if (WriteFile(h, text.data(), want, &wrote, nullptr) == 0) return false;
    if (wrote == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    text.remove_prefix(wrote);
  }
  return true;
}

// Six letters and digits no other writer picks at the same moment, as
// mkostemp's XXXXXX.
std::string Unique() {
  static unsigned counter = 0;
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  unsigned long long v = static_cast<unsigned long long>(now.QuadPart) * 6364136223846793005ULL +
                         (static_cast<unsigned long long>(GetCurrentProcessId()) << 16) + ++counter;
  std::string s(6, '0');
  for (char& c : s) {
    c = digits[v % 36];
    v /= 36;
  }
  return s;
}

// A virus scanner or the search indexer may hold a file for a moment; a
// move that meets it tries again shortly.
bool Move(const std::wstring& from, const std::wstring& to, DWORD flags) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), flags) != 0) return true;
    const DWORD e = GetLastError();
    if (attempt >= 20 || (e != ERROR_ACCESS_DENIED && e != ERROR_SHARING_VIOLATION)) return false;
    Sleep(25);
  }
}

// An open file that must be a plain file on a disk, at most limit bytes.
// FileStandardInfo, which a handle opened for reading alone may ask for
// (standard input, say), where GetFileInformationByHandle may not.
bool PlainAndWithin(HANDLE h, uint64_t limit, std::string* error) {
  FILE_STANDARD_INFO info{};
  if (GetFileType(h) != FILE_TYPE_DISK ||
      GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info) == 0) {
    *error = "not a plain file";
    return false;
  }
  if (info.Directory != 0) {
    *error = "a folder, not a file";
    return false;
  }
  if (info.EndOfFile.QuadPart < 0 || static_cast<uint64_t>(info.EndOfFile.QuadPart) > limit) {
    *error = "larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  return true;
}

// The file a link points to, as a path the wide calls take; empty when it
// points to nothing.
std::wstring LinkTarget(const std::wstring& link) {
  HANDLE h = CreateFileW(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::wstring target(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, target.data(), static_cast<DWORD>(target.size()), 0);
  if (n >= target.size()) {
    target.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, target.data(), static_cast<DWORD>(target.size()), 0);
  }
  CloseHandle(h);
  if (n == 0 || n >= target.size()) return {};
  target.resize(n);
  return target;
}

}  // namespace

bool IsAbsolutePath(std::string_view path) {
  const bool drive = path.size() >= 3 &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && IsSeparator(path[2]);
  const bool share = path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]);
  return drive || share;
}

std::string FolderOf(const std::string& path) {
  const size_t at = LastSeparator(path);
  if (at == std::string::npos) return ".";
  // A drive's root keeps its separator: "C:" alone is a folder of its own.
  if (at == 2 && path[1] == ':') return path.substr(0, 3);
  return at == 0 ? path.substr(0, 1) : path.substr(0, at);
}

std::string NameOf(const std::string& path) {
  const size_t at = LastSeparator(path);
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  if (!folder.empty() && IsSeparator(folder.back())) return folder + name;
  return folder + "\\" + name;
}

std::string UserFolderPath(UserFolder kind) {
  // Settings and bests roam with the player's profile; recordings and the
  // window's size belong to this machine.
  static const wchar_t* const vars[] = {L"XDG_CONFIG_HOME", L"XDG_DATA_HOME", L"XDG_STATE_HOME"};
  const auto i = static_cast<size_t>(kind);
  std::string base = AbsoluteEnv(vars[i]);
  if (base.empty()) base = kind == UserFolder::State ? LocalAppData() : RoamingAppData();
  while (base.size() > 3 && IsSeparator(base.back())) base.pop_back();
  return base;
}

FolderNames UserFolderNames() { return FolderNames::Windows; }

bool MakeFolder(const std::string& dir, std::string* error) {
  if (dir.empty() || !IsAbsolutePath(dir)) {
    *error = "no folder to save in";
    return false;
  }
  // Each missing parent in turn, below the drive's root or the share
  // (\\server\share), which are there or not.
  size_t start = 3;
  if (IsSeparator(dir[0])) {
    const size_t server = dir.find_first_of("\\/", 2);
    const size_t share =
        server == std::string::npos ? server : dir.find_first_of("\\/", server + 1);
    start = share == std::string::npos ? dir.size() : share + 1;
  }
  // A parent may refuse to be made only because it is there and guarded
  // (C:\Users): what counts is whether the folder itself is there after.
  DWORD refused = ERROR_SUCCESS;
  for (size_t at = dir.find_first_of("\\/", start);; at = dir.find_first_of("\\/", at + 1)) {
    const std::string part = at == std::string::npos ? dir : dir.substr(0, at);
    std::wstring wide;
    if (!WidePath(part, &wide)) {
      *error = "cannot make the folder " + part + ": its name is not UTF-8";
      return false;
    }
    if (!part.empty() && !IsSeparator(part.back()) &&
        CreateDirectoryW(wide.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS)
      refused = GetLastError();
    if (at == std::string::npos) break;
  }
  std::wstring wide;
  WidePath(dir, &wide);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (refused != ERROR_SUCCESS) SetLastError(refused);
    *error = Reason("cannot make the folder", dir);
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    *error = "cannot make the folder " + dir + ": a file is in its place";
    return false;
  }
  return true;
}

ListStatus ListFolder(const std::string& dir, std::vector<std::string>* names) {
  names->clear();
  std::wstring pattern;
  if (!WidePath(InFolder(dir, "*"), &pattern)) return ListStatus::Failed;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) return ListStatus::Listed;  // an empty drive's root
    return Absent(e) ? ListStatus::Missing : ListStatus::Failed;
  }
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names->push_back(Narrow(name));
  } while (FindNextFileW(find, &found) != 0);
  FindClose(find);
  return ListStatus::Listed;
}

bool OpenRead(const std::string& path, uint64_t limit, ReadHandle* h, std::string* error,
              bool* missing) {
  if (missing != nullptr) *missing = false;
  *h = ReadHandle{};
  std::wstring wide;
  if (!WidePath(path, &wide)) {
    *error = "its name is not UTF-8";
    return false;
  }
  // Backup semantics, so that a folder opens and is named as one; sharing
  // everything, so that a writer can replace the file meanwhile.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (missing != nullptr) *missing = Absent(GetLastError());
    *error = LastErrorText();
    return false;
  }
  if (!PlainAndWithin(file, limit, error)) {
    CloseHandle(file);
    return false;
  }
  h->fd = reinterpret_cast<intptr_t>(file);
  h->owned = true;
  return true;
}

bool OpenReadStandardInput(uint64_t limit, ReadHandle* h, std::string* error) {
  *h = ReadHandle{};
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) {
    *error = "no standard input";
    return false;
  }
  const DWORD type = GetFileType(in);
  if (type == FILE_TYPE_DISK) {
    if (!PlainAndWithin(in, limit, error)) return false;
  } else if (type != FILE_TYPE_PIPE && type != FILE_TYPE_CHAR) {
    *error = "not a plain file, pipe or terminal";
    return false;
  }
  h->fd = reinterpret_cast<intptr_t>(in);
  h->owned = false;
  return true;
}

int64_t ReadSome(ReadHandle* h, char* buf, size_t size, std::string* error) {
  const DWORD want = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
  DWORD n = 0;
  if (ReadFile(Handle(h->fd), buf, want, &n, nullptr) != 0) return n;
  // A pipe whose writer has gone has ended.
  if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) return 0;
  *error = LastErrorText();
  return -1;
}

void CloseRead(ReadHandle* h) {
  if (h->fd != -1 && h->owned) CloseHandle(Handle(h->fd));
  *h = ReadHandle{};
}

bool WriteSafely(const std::string& path, std::string_view text, std::string* error) {
  std::wstring target;
  if (!WidePath(path, &target)) {
    *error = "cannot write " + path + ": its name is not UTF-8";
    return false;
  }
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool there = attributes != INVALID_FILE_ATTRIBUTES;
  // A link is the player's: the file it points to is written, in its own
  // folder, and the link stays.
  std::wstring written = target;
  if (there && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    written = LinkTarget(target);
    if (written.empty()) {
      *error = path + " is a link to nothing; it is left as it is";
      return false;
    }
  }
  // A file the player made read-only stays as it is.
  if (there && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    *error = path + " is read-only; it is left as it is";
    return false;
  }
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
    std::wstring suffix;
    Widen(".tmp-" + Unique(), &suffix);
    temp = written + suffix;
    h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    *error = Reason("cannot write", path);
    return false;
  }
  bool ok = WriteAll(h, text) && FlushFileBuffers(h) != 0;
  DWORD err = GetLastError();
  if (CloseHandle(h) == 0 && ok) {
    ok = false;
    err = GetLastError();
  }
  // Replaced in one step; written through, so that the move is on the
  // disk when it returns, as the folder's fsync makes it on POSIX.
  if (ok && !Move(temp, written, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    err = GetLastError();
  }
  if (!ok) {
    DeleteFileW(temp.c_str());
    SetLastError(err);
    *error = Reason("cannot write", path);
    return false;
  }
  return true;
}

std::string MoveAside(const std::string& path, const std::string& kind) {
  std::wstring from;
  if (!WidePath(path, &from)) return {};
  const std::string base =
      path + "." + kind + "-" + LocalTimeText("%Y%m%d-%H%M%S", "00000000-000000");
  // Never over an earlier one moved aside in the same second: without
  // MOVEFILE_REPLACE_EXISTING a move to a name that is taken fails.
  for (int n = 0; n < 100; ++n) {
    const std::string to = n == 0 ? base : base + "-" + std::to_string(n);
    std::wstring wide;
    if (!WidePath(to, &wide)) return {};
    if (Move(from, wide, MOVEFILE_WRITE_THROUGH)) return to;
    const DWORD e = GetLastError();
    if (e != ERROR_ALREADY_EXISTS && e != ERROR_FILE_EXISTS) return {};
  }
  return {};
}

bool RemoveFile(const std::string& path) {
  std::wstring wide;
  return WidePath(path, &wide) && DeleteFileW(wide.c_str()) != 0;
}

bool RenameOver(const std::string& from, const std::string& to, std::string* error) {
  std::wstring a, b;
  if (!WidePath(from, &a) || !WidePath(to, &b)) {
    *error = "a name that is not UTF-8";
    return false;
  }
  if (Move(a, b, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  *error = LastErrorText();
  return false;
}

CreateStatus CreateNew(const std::string& path, std::string* error) {
  std::wstring wide;
  if (!WidePath(path, &wide)) {
    *error = "its name is not UTF-8";
    return CreateStatus::Failed;
  }
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return CreateStatus::Made;
  }
  if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
    return CreateStatus::Exists;
  *error = LastErrorText();
  return CreateStatus::Failed;
}

bool CanWrite(const std::string& path, std::string* error) {
  std::wstring wide;
  if (!WidePath(path, &wide)) {
    *error = "its name is not UTF-8";
    return false;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      *error = "a folder, not a file";
      return false;
    }
    // Opened as it is, neither made nor emptied.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      *error = LastErrorText();
      return false;
    }
    CloseHandle(h);
    return true;
  }
  if (!Absent(GetLastError())) {
    *error = LastErrorText();
    return false;
  }
  // A new file needs a folder that takes files: Windows has no access(),
  // so a file of another name is made there and goes as it closes.
  std::wstring probe;
  if (!WidePath(InFolder(FolderOf(path), ".tazu-probe-" + Unique()), &probe)) {
    *error = "its folder's name is not UTF-8";
    return false;
  }
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = LastErrorText();
    return false;
  }
  CloseHandle(h);
  return true;
}

std::FILE* OpenWrite(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, &wide)) {
    errno = EINVAL;
    return nullptr;
  }
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) _close(fd);
  return file;
}

bool SyncToDisk(std::FILE* file) { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0; }

bool ModifiedTime(const std::string& path, std::time_t* when) {
  std::wstring wide;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!WidePath(path, &wide) ||
      GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data) == 0)
    return false;
  // 100-nanosecond ticks since 1601 to seconds since 1970.
  const uint64_t ticks = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                         data.ftLastWriteTime.dwLowDateTime;
  constexpr uint64_t kTicksTo1970 = 116444736000000000ULL;
  *when = ticks < kTicksTo1970 ? 0 : static_cast<std::time_t>((ticks - kTicksTo1970) / 10000000ULL);
  return true;
}

bool Lock(const std::string& path, FileLock* lock, std::string* error) {
  std::wstring wide;
  if (!WidePath(path, &wide)) {
    *error = "cannot lock " + path + ": its name is not UTF-8";
    return false;
  }
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = Reason("cannot lock", path);
    return false;
  }
  // The whole file, waited for, as flock(LOCK_EX) does; it goes with the
  // handle, so a copy of the game that dies lets it go too.
  OVERLAPPED whole{};
  if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) == 0) {
    *error = Reason("cannot lock", path);
    CloseHandle(h);
    return false;
  }
  lock->fd = reinterpret_cast<intptr_t>(h);
  return true;
}

void Unlock(FileLock* lock) {
  if (lock->fd != -1) {
    OVERLAPPED whole{};
    UnlockFileEx(Handle(lock->fd), 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(Handle(lock->fd));
  }
  lock->fd = -1;
}

// Windows has no file-size limit signal: a write past a quota fails.
void SurviveFileSizeLimit() {}

int64_t ProcessId() { return GetCurrentProcessId(); }

bool ProcessAlive(int64_t pid) {
  if (pid <= 0 || pid > 0xFFFFFFFFLL) return false;
  HANDLE h =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  // A process of another user is there, though it may not be looked at.
  if (h == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return running;
}

bool LocalTime(std::time_t t, std::tm* local) { return localtime_s(local, &t) == 0; }
