// tazu: the game. The keyboard in, the window out; no files unless a
// recording is asked for.
#include <cstdio>
#include <string>
#include <string_view>

#include "assets/assets.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

constexpr const char* kHelp =
    "usage: tazu [--scale N] [--record FILE]\n"
    "       tazu --help | --version\n"
    "\n"
    "A first-person maze game: find the goal chest on the deepest of three floors.\n"
    "\n"
    "options:\n"
    "  --scale N      open the window at N times 320x400 (1 to 16; at most what\n"
    "                 fits the screen); by default the largest that fits\n"
    "  --record FILE  write the session to FILE as a tazu-script that replays it,\n"
    "                 for a bug report (see man 6 tazu)\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "keys:\n"
    "  title           Left/Right choose Easy, Normal or Hard; Space starts a game\n"
    "  play            Up/Down step forward/back (while held); Left/Right turn\n"
    "                  Shift+Up/Shift+Down climb through a hole in the ceiling/floor\n"
    "                  Space reads a hint paper; Shift+Space drops or lifts a mark\n"
    "                  Escape gives up and returns to the title\n"
    "  after the goal  Space or Escape returns to the title\n"
    "  anywhere        F11 or Alt+Enter: fullscreen on and off\n";

int Usage(const std::string& what) {
  std::fprintf(stderr, "tazu: %s; see 'tazu --help'\n", what.c_str());
  return 2;
}

std::string recordPath;

// The recording starts once the window is open: a start that fails leaves
// an earlier file of that name as it was.
bool StartRecordingNow(GameHandlers* handlers) {
  std::string error;
  if (StartRecording(recordPath, TAZU_VERSION, handlers, &error)) return true;
  std::fprintf(stderr, "tazu: %s\n", error.c_str());
  return false;
}

// An option's value: the next argument, or what follows '=' in --name=VALUE.
// A next argument that looks like an option is taken for one (--record
// --help is no file named --help); --name=-x is unambiguous.
bool OptionValue(std::string_view name, int argc, char** argv, int* i, std::string* value) {
  const std::string_view arg = argv[*i];
  if (arg.size() > name.size()) {
    *value = std::string(arg.substr(name.size() + 1));
    return !value->empty();
  }
  if (*i + 1 >= argc || argv[*i + 1][0] == '-' || argv[*i + 1][0] == '\0') return false;
  *value = argv[++*i];
  return true;
}

bool IsOption(std::string_view arg, std::string_view name) {
  return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

}  // namespace

int main(int argc, char** argv) {
  bool record = false;
  int scale = 0;  // the largest that fits
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "--version") {
      if (argc > 2) return Usage(std::string(arg) + " takes no other argument");
      if (arg == "--help") std::fputs(kHelp, stdout);
      else std::printf("tazu %s\n", TAZU_VERSION);
      return 0;
    }
    if (IsOption(arg, "--record")) {
      if (record) return Usage("--record given twice");
      if (!OptionValue("--record", argc, argv, &i, &recordPath)) {
        if (arg == "--record" && i + 1 < argc && argv[i + 1][0] == '-')
          return Usage("--record needs a FILE, not the option '" + std::string(argv[i + 1]) +
                       "' (a file of that name: --record=./" + argv[i + 1] + ")");
        return Usage("--record needs a FILE");
      }
      record = true;
      continue;
    }
    if (IsOption(arg, "--scale")) {
      if (scale != 0) return Usage("--scale given twice");
      std::string value;
      const bool given = OptionValue("--scale", argc, argv, &i, &value);
      scale = given && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos
                  ? std::stoi(value)
                  : 0;
      if (scale < 1 || scale > kMaxScale)
        return Usage("--scale needs a whole number from 1 to " + std::to_string(kMaxScale));
      continue;
    }
    return Usage(std::string(arg.starts_with("-") ? "unknown option '" : "unexpected argument '") +
                 std::string(arg) + "'");
  }

  GameHandlers handlers;
  handlers.KeyDown = KeyDown;
  handlers.KeyUp = KeyUp;
  handlers.Tick = Timer;
  std::string error;
  // A recording that cannot be written stops the game before anything
  // opens; the file itself is made only once the window is open.
  if (record) {
    if (!CanWriteRecording(recordPath, &error)) {
      std::fprintf(stderr, "tazu: %s\n", error.c_str());
      return 1;
    }
    handlers.Opened = StartRecordingNow;
  }
  if (!OpenGame(&error)) {
    std::fprintf(stderr, "tazu: %s\n", error.c_str());
    return 1;
  }
  const int status = RunWindow(handlers, IconPixels(), scale);
  if (record) StopRecording();
  return status;
}
