// --record: the session written as a tazu-script that replays it exactly.
// Each event's lines are written and flushed before the game sees the
// event, so a session that crashes or is killed still replays up to and
// including the event that ended it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "shell/shell.h"

namespace {

std::FILE* out = nullptr;
std::string outPath;
GameHandlers game;
// The clock's second for the event being handled: the game reads this one,
// the file says this one.
int16_t second = 0;
int16_t secondWritten = -1;
uint32_t seedsSeen = 0;

int16_t RecordedSecond() { return second; }

bool Write(const std::string& line) {
  return std::fputs(line.c_str(), out) >= 0 && std::fputc('\n', out) != EOF &&
         std::fflush(out) == 0;
}

void Line(const std::string& line) {
  if (out == nullptr) return;
  if (!Write(line)) {
    // The game goes on; only the recording stops.
    std::fprintf(stderr, "tazu: recording to %s stopped: %s\n", outPath.c_str(),
                 std::strerror(errno));
    std::fclose(out);
    out = nullptr;
  }
}

// A fresh seed from the clock, fixed for the next maze. The game itself
// takes the same kind of seed at the maze; taking it here lets the file
// name it before the event that builds the maze. Like the `seed` line on
// replay, it leaves the draws of the maze under way alone.
void NextSeed() {
  const uint32_t seed = ClockSeed();
  SetNextSeed(seed);
  seedsSeen = SeedsUsed();
  Line("seed " + std::to_string(seed));
}

void BeforeEvent() {
  second = WallClockSecond();
  if (second != secondWritten) {
    Line("second " + std::to_string(second));
    secondWritten = second;
  }
}

void AfterEvent() {
  if (SeedsUsed() != seedsSeen) NextSeed();
}

void RecordedKeyDown(int16_t keyCode, int16_t shift) {
  BeforeEvent();
  Line("down " + std::to_string(keyCode) + " " + std::to_string(shift));
  if (game.KeyDown != nullptr) game.KeyDown(keyCode, shift);
  AfterEvent();
}

void RecordedKeyUp(int16_t keyCode, int16_t shift) {
  BeforeEvent();
  Line("up " + std::to_string(keyCode) + " " + std::to_string(shift));
  if (game.KeyUp != nullptr) game.KeyUp(keyCode, shift);
  AfterEvent();
}

void RecordedTick() {
  BeforeEvent();
  Line("tick");
  if (game.Tick != nullptr) game.Tick();
  AfterEvent();
}

}  // namespace

bool CanWriteRecording(const std::string& path, std::string* error) {
  struct stat st;
  bool writable = false;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
    } else {
      // Opened without O_CREAT or O_TRUNC, the file stays as it is.
      const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      writable = fd >= 0;
      if (writable) close(fd);
    }
  } else if (errno == ENOENT) {
    // A new file: its folder must let us make one.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    writable = access(folder.c_str(), W_OK | X_OK) == 0;
  }
  if (!writable) *error = "cannot write the recording " + path + ": " + std::strerror(errno);
  return writable;
}

bool StartRecording(const std::string& path, const std::string& version, GameHandlers* handlers,
                    std::string* error) {
  // Opened for writing exactly as given, with the usual permissions.
  out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    *error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  outPath = path;
  if (!Write("# tazu " + version + " recording: every maze seed, clock second, key and tick") ||
      !Write("# replay: tazu-script FILE; a last line `shot OUT.png` or `state` shows the end")) {
    *error = "cannot write the recording " + path + ": " + std::strerror(errno);
    std::fclose(out);
    out = nullptr;
    return false;
  }
  game = *handlers;
  handlers->KeyDown = RecordedKeyDown;
  handlers->KeyUp = RecordedKeyUp;
  handlers->Tick = RecordedTick;
  second = WallClockSecond();
  secondWritten = -1;
  SetClockSource(RecordedSecond);
  NextSeed();
  return true;
}

void RecordLine(const std::string& line) { Line(line); }

void StopRecording() {
  if (out != nullptr) std::fclose(out);
  out = nullptr;
  SetClockSource(nullptr);
  SetFixedSeed(false, 0);
}
