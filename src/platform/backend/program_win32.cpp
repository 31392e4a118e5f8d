// The program's start on Windows: the command line as Windows keeps it
// (UTF-16) turned into UTF-8 arguments, and standard streams that reach
// the console the game was started from. The game is a windowed program,
// so that a double click opens no console window; started from cmd or
// PowerShell it attaches to theirs for --help, --version, --scores and its
// messages. Output is written byte for byte: no \n turned into \r\n.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h first: shellapi.h builds on it.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/win32.h"
#include "platform/program.h"

namespace {

UINT consoleOutputPage = 0;

void RestoreConsolePage() {
  if (consoleOutputPage != 0) SetConsoleOutputCP(consoleOutputPage);
}

// A standard handle that leads somewhere: a console, a file or a pipe.
bool Reaches(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void ReachConsole() {
  const bool in = Reaches(STD_INPUT_HANDLE), out = Reaches(STD_OUTPUT_HANDLE),
             err = Reaches(STD_ERROR_HANDLE);
  // Streams redirected to files or pipes stay as they are; only the ones
  // leading nowhere are pointed at the parent's console, if there is one.
  if ((!in || !out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    FILE* reopened = nullptr;
    if (!out) freopen_s(&reopened, "CONOUT$", "w", stdout);
    if (!err) freopen_s(&reopened, "CONOUT$", "w", stderr);
    if (!in) freopen_s(&reopened, "CONIN$", "r", stdin);
  }
  // The game writes UTF-8; a console shows it as such only in code page
  // 65001, which is the console's, not ours: given back on the way out.
  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode) != 0) {
    const UINT page = GetConsoleOutputCP();
    if (page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) != 0) {
      consoleOutputPage = page;
      std::atexit(RestoreConsolePage);
    }
  }
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace

void StartProgram(int* argc, char*** argv) {
  ReachConsole();
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  // Windows could not split its own command line: the C runtime's reading
  // (in the active code page) is what there is.
  if (wide == nullptr) return;
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  args.clear();
  for (int i = 0; i < n; ++i) args.push_back(Narrow(wide[i]));
  LocalFree(wide);
  pointers.clear();
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  *argc = n;
  *argv = pointers.data();
}
