// The player's files on Windows, through the wide-character calls, so that
// a user whose name has letters outside ASCII keeps everything. The same
// loss-free rules as elsewhere, in Windows' own terms: a write goes to a
// temporary file beside the file, flushed (FlushFileBuffers) and moved over
// it in one step (MoveFileExW, replacing, written through); a lock is
// LockFileEx on the lock file; files are read with sharing that lets a
// writer replace them meanwhile.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/backend/win32.h"
#include "shell/files.h"

namespace {

bool saving = true;

// The Windows errors that mean "no such file" for a path.
bool Absent(DWORD e) {
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME;
}

std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + LastErrorText();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\..." or "\\server\share\...": a path that names its drive or share.
bool IsAbsolute(const std::string& path) {
  const bool drive = path.size() >= 3 &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && IsSeparator(path[2]);
  return drive || (path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]));
}

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

std::string Folder(const std::string& path) {
  const size_t at = LastSeparator(path);
  return at == std::string::npos ? std::string(".") : path.substr(0, at);
}

// An absolute folder named by a variable, as a cross-platform program on
// Windows reads XDG_* (Git does): only when set to an absolute path.
std::string AbsoluteEnv(const wchar_t* name) {
  const wchar_t* v = _wgetenv(name);
  if (v == nullptr) return {};
  std::string path = Narrow(v);
  return IsAbsolute(path) ? path : std::string();
}

bool WriteAll(HANDLE h, std::string_view text) {
  while (!text.empty()) {
    constexpr size_t kPiece = 1 << 20;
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

// A short name part no other writer picks at the same moment.
std::string Unique() {
  static unsigned counter = 0;
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  unsigned long long v = GetTickCount64() * 1000003ULL ^
                         (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^ ++counter;
  std::string s(6, '0');
  for (char& c : s) {
    c = digits[v % 36];
    v /= 36;
  }
  return s;
}

// Another program (a virus scanner, the search indexer) may hold a file a
// moment; a replace that meets it tries again shortly.
bool MoveOver(const std::wstring& from, const std::wstring& to, DWORD flags) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), flags) != 0) return true;
    const DWORD e = GetLastError();
    if (attempt >= 20 || (e != ERROR_ACCESS_DENIED && e != ERROR_SHARING_VIOLATION)) return false;
    Sleep(25);
  }
}

std::string LocalTimeText(const char* format, const char* otherwise) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[32];
  std::snprintf(text, sizeof text, "%s", otherwise);
  if (localtime_s(&local, &now) == 0) std::strftime(text, sizeof text, format, &local);
  return text;
}

}  // namespace

std::string TazuDir(Place place) {
  // Settings and bests roam with the player; recordings and the window's
  // size belong to this machine.
  static const wchar_t* const vars[] = {L"XDG_CONFIG_HOME", L"XDG_DATA_HOME", L"XDG_STATE_HOME"};
  const auto i = static_cast<size_t>(place);
  std::string base = AbsoluteEnv(vars[i]);
  if (base.empty()) base = place == Place::State ? LocalAppData() : RoamingAppData();
  if (base.empty()) return {};
  if (IsSeparator(base.back())) base.pop_back();
  return base + "\\tazu";
}

void SetSaving(bool on) { saving = on; }
bool Saving() { return saving; }

void Warn(const std::string& line) {
  std::fprintf(stderr, "tazu: %s\n", line.c_str());
  std::fflush(stderr);
}

bool SaveFailed(const std::string& why) {
  if (saving) Warn(why + "; nothing more is saved this run");
  saving = false;
  return false;
}

bool MakeFolder(const std::string& dir, std::string* error) {
  if (!IsAbsolute(dir)) {
    *error = "no folder to save in";
    return false;
  }
  // Each missing parent in turn, below the drive or the share.
  size_t start = 3;
  if (IsSeparator(dir[0])) {
    const size_t share = dir.find_first_of("\\/", 2);
    start = share == std::string::npos ? dir.size() : dir.find_first_of("\\/", share + 1);
    if (start == std::string::npos) start = dir.size();
  }
  for (size_t at = dir.find_first_of("\\/", start);; at = dir.find_first_of("\\/", at + 1)) {
    const std::string part = at == std::string::npos ? dir : dir.substr(0, at);
    std::wstring wide;
    if (!WidePath(part, &wide)) {
      *error = "cannot make the folder " + part + ": its name is not UTF-8";
      return false;
    }
    if (CreateDirectoryW(wide.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
      *error = Reason("cannot make the folder", part);
      return false;
    }
    if (at == std::string::npos) break;
  }
  std::wstring wide;
  WidePath(dir, &wide);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    *error = "cannot make the folder " + dir + ": a file is in its place";
    return false;
  }
  return true;
}

bool WriteSafely(const std::string& path, std::string_view text, std::string* error) {
  std::wstring target;
  if (!WidePath(path, &target)) {
    *error = "cannot write " + path + ": its name is not UTF-8";
    return false;
  }
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
    WidePath(path + ".tmp-" + Unique(), &temp);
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
  if (ok && !MoveOver(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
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

void RemoveTemporaries(const std::string& path) {
  const size_t at = LastSeparator(path);
  const std::string dir = Folder(path);
  const std::string prefix = path.substr(at == std::string::npos ? 0 : at + 1) + ".tmp-";
  std::wstring pattern;
  if (!WidePath(dir + "\\" + prefix + "*", &pattern)) return;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Narrow(found.cFileName);
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
      std::wstring victim;
      if (WidePath(dir + "\\" + name, &victim)) DeleteFileW(victim.c_str());
    }
  } while (FindNextFileW(find, &found) != 0);
  FindClose(find);
}

ReadStatus ReadWhole(const std::string& path, size_t limit, std::string* text, std::string* error) {
  text->clear();
  std::wstring wide;
  if (!WidePath(path, &wide)) {
    *error = "its name is not UTF-8";
    return ReadStatus::Failed;
  }
  // Shared for writing and deleting too: a writer may replace the file
  // while it is read, as on Linux. Backup semantics so that a folder opens
  // and can be named as one.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (Absent(GetLastError())) return ReadStatus::Missing;
    *error = LastErrorText();
    return ReadStatus::Failed;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = GetFileType(h) == FILE_TYPE_DISK;
  if (!disk || GetFileInformationByHandle(h, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = disk && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                 ? "a folder, not a file"
                 : "not a plain file";
    CloseHandle(h);
    return ReadStatus::Failed;
  }
  const unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > limit) {
    *error = "larger than " + std::to_string(limit) + " bytes";
    CloseHandle(h);
    return ReadStatus::Failed;
  }
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (ReadFile(h, buf, sizeof buf, &n, nullptr) == 0) {
      *error = LastErrorText();
      CloseHandle(h);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    text->append(buf, n);
    if (text->size() > limit) {
      *error = "larger than " + std::to_string(limit) + " bytes";
      CloseHandle(h);
      return ReadStatus::Failed;
    }
  }
  CloseHandle(h);
  return ReadStatus::Read;
}

std::string MoveAside(const std::string& path, const std::string& kind) {
  std::wstring from;
  if (!WidePath(path, &from)) return {};
  const std::string base =
      path + "." + kind + "-" + LocalTimeText("%Y%m%d-%H%M%S", "00000000-000000");
  // Never over an earlier one moved aside in the same second: without
  // MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
  for (int n = 0; n < 100; ++n) {
    const std::string to = n == 0 ? base : base + "-" + std::to_string(n);
    std::wstring wide;
    if (!WidePath(to, &wide)) return {};
    if (MoveOver(from, wide, MOVEFILE_WRITE_THROUGH)) return to;
    const DWORD e = GetLastError();
    if (e != ERROR_ALREADY_EXISTS && e != ERROR_FILE_EXISTS) return {};
  }
  return {};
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
  // The whole of the file, waited for: what flock(LOCK_EX) is on Linux.
  OVERLAPPED at{};
  if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at) == 0) {
    *error = Reason("cannot lock", path);
    CloseHandle(h);
    return false;
  }
  lock->handle = h;
  return true;
}

void Unlock(FileLock* lock) {
  if (lock->handle != nullptr) {
    HANDLE h = static_cast<HANDLE>(lock->handle);
    OVERLAPPED at{};
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &at);
    CloseHandle(h);
  }
  lock->handle = nullptr;
}

std::string LocalStamp() { return LocalTimeText("%Y-%m-%d %H:%M:%S", "0000-00-00 00:00:00"); }
