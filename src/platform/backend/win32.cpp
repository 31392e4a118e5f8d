/*
 * Conversions between UTF-8 and UTF-16 built on pairs of Windows calls, the first measuring and
 * the second filling, with folder lookups and error text layered on top. Paths go out through
 * WidePath, which relies on Widen to refuse bad bytes before it touches separators; whatever
 * Windows hands back returns through Narrow. Failed lookups give an empty string. No state is kept
 * between calls.
 */
#include "platform/backend/win32.h"

#include <windows.h>
// windows.h first: the shell's headers build on it.
#include <shlobj.h>

#include <cwchar>
#include <vector>

bool Widen(const std::string& utf8, std::wstring* wide) {
  wide->clear();
  if (utf8.empty()) return true;
  // The Windows call takes an int length, so a larger size would not survive the cast.
  if (utf8.size() > 0x7FFFFFFF) return false;
  // Given no buffer, the call only returns the length needed, or 0 for malformed UTF-8.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<size_t>(n));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                             static_cast<int>(utf8.size()), wide->data(), n) == n;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty() || wide.size() > 0x7FFFFFFF) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

bool WidePath(const std::string& utf8, std::wstring* wide) {
  if (!Widen(utf8, wide)) return false;
  for (wchar_t& c : *wide)
    if (c == L'/') c = L'\\';
  // Windows' own limit is MAX_PATH (260) less room for a file name that a
  // folder's path must leave.
  constexpr size_t kShortEnough = 240;
  const bool drive = wide->size() > 2 && (*wide)[1] == L':' && (*wide)[2] == L'\\';
  if (wide->size() > kShortEnough && drive) wide->insert(0, L"\\\\?\\");
  return true;
}

std::string ExecutableFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A result equal to the buffer size means truncation; a fit is shorter, as it leaves out the
    // terminator.
    if (n < path.size()) {
      std::wstring full(path.data(), n);
      const size_t slash = full.find_last_of(L"\\/");
      return slash == std::wstring::npos ? std::string{} : Narrow(full.substr(0, slash));
    }
    // Cut short: a longer buffer, up to the longest path Windows has.
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

namespace {

std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string out;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path != nullptr)
    out = Narrow(path);
  // Needed even when the lookup fails; null is accepted.
  CoTaskMemFree(path);
  return out;
}

}  // namespace

std::string RoamingAppData() { return KnownFolder(FOLDERID_RoamingAppData); }

std::string LocalAppData() { return KnownFolder(FOLDERID_LocalAppData); }

std::string LastErrorText() {
  // Read first, before another call can overwrite it.
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<LPWSTR>(&text),
      0, nullptr);
  std::wstring message = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring{};
  LocalFree(text);
  // Windows ends its messages with ".\r\n"; a message line has its own end.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' '))
    message.pop_back();
  // Without an English text, code 5 gives "error 5".
  if (message.empty()) return "error " + std::to_string(code);
  return Narrow(message);
}
