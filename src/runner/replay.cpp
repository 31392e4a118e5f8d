#include "runner/replay.h"

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/lines.h"
#include "platform/messages.h"
#include "platform/video.h"
#include "platform/window.h"
#include "runner/script.h"
#include "shell/shell.h"
#include "state/language.h"
#include "state/state.h"

namespace {

struct ReplayState {
  // Read as it plays: a recording can be large.
  LineReader in;
  int next = 1;  // the number of the next line to run
  bool paused = false, ended = false;
  int quarters = kRealSpeedQuarters;
  int credit = 0;  // quarter ticks owed
  int status = 0;
  int sinceNote = 0;  // window ticks since the caption's note was written
};
ReplayState replay;

// The picture as a key in play found it: when that key ended the play (the
// Space after the goal, Escape) and the recording ends there, the replay
// shows this rather than the blank that follows.
struct PlayPicture {
  std::vector<Color> view, bar;
  std::string caption;
  bool left = false;  // play was left by the last key pressed
};
PlayPicture lastPlay;
// The runner's streams in the window: what it prints, passed on to stdout
// line by line, and its word for a line that fails. Made when a replay
// starts; the game's own start makes no stream.
struct ReplayStreams {
  std::ostringstream out, err;
};
std::optional<ReplayStreams> streams;

void PassOnOut() {
  const std::string text = streams->out.str();
  if (text.empty()) return;
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  streams->out.str("");
}

void Say(const std::string& what) {
  std::printf("replay: %s at tick %lld\n", what.c_str(), static_cast<long long>(ScriptTicks()));
  std::fflush(stdout);
}

// The runner's messages as the game's: "tazu: PATH: line N: ...".
void Report(const std::string& path, const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    const std::string prefix = "tazu-script: ";
    if (line.starts_with(prefix)) line = line.substr(prefix.size());
    if (!line.empty()) Warn(path + ": " + line.c_str());
  }
}

std::string replayPath;

// The refusal a failing line gave: the notes before it were said before
// the window opened.
std::string LastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
}

// The next line to run: false at the end (a last line cut short, as a full
// disk leaves it, is not run; the check before the window said so).
bool NextReplayLine(std::string* line) {
  std::string error;
  const LineRead read = NextLine(&replay.in, line, &error);
  if (read == LineRead::Line) return true;
  if (read != LineRead::End && read != LineRead::Cut) {
    Warn(replayPath + ": line " + std::to_string(replay.next) + ": cannot read it" +
         (error.empty() ? "" : ": ") + error);
    replay.status = 1;
    RequestClose();
  }
  return false;
}

std::string Speed() {
  const int q = replay.quarters;
  if (q % 4 == 0) return std::to_string(q / 4) + "x";
  return q == 2 ? "1/2x" : "1/4x";
}

// The title bar says it is a replay, and where it stands.
void Note() {
  const char* state = replay.ended ? N_("終わり") : replay.paused ? N_("一時停止") : N_("再生中");
  SetCaptionNote(
      Format(Tr("[再生：%1、%2、%3コマ目]"), {Tr(state), Speed(), std::to_string(ScriptTicks())}));
  replay.sinceNote = 0;
}

void RestorePlay() {
  if (!lastPlay.left || mdlTazu.Playing != kFalse) return;
  picMain.Pixels = lastPlay.view;
  picBar.Pixels = lastPlay.bar;
  picMain.Dirty = picBar.Dirty = true;
  SetCaption(lastPlay.caption);
}

// Runs lines up to and including the next one that ticks.
void OneTick() {
  std::string line;
  while (replay.status == 0 && NextReplayLine(&line)) {
    bool ticked = false;
    const bool playing = mdlTazu.Playing != kFalse;
    const bool key = line.starts_with("down ");
    if (playing && key) lastPlay = {picMain.Pixels, picBar.Pixels, Caption(), false};
    replay.status = RunScriptLine(line, replay.next++, streams->err, &ticked);
    if (key) lastPlay.left = playing && mdlTazu.Playing == kFalse;
    PassOnOut();
    if (replay.status != 0) {
      if (replay.status == kScriptQuit) replay.status = 0;
      else Report(replayPath, LastLine(streams->err.str()));
      RequestClose();
      break;
    }
    if (ticked) return;
  }
  if (!replay.ended) {
    replay.ended = true;
    RestorePlay();
    Say("ended");
    Note();
  }
}

void ReplayTick() {
  // The tick in the title bar moves a few times a second, not every tick.
  if (++replay.sinceNote >= 5) Note();
  if (replay.paused || replay.ended) return;
  replay.credit += replay.quarters;
  while (replay.credit >= 4 && !replay.ended && replay.status == 0) {
    replay.credit -= 4;
    OneTick();
  }
}

// Keys of the replay itself; the game gets only the recording's.
void ReplayKeyDown(int16_t keyCode, int16_t) {
  switch (keyCode) {
    case vbKeySpace:
      replay.paused = !replay.paused;
      replay.credit = 0;
      Say(replay.paused ? "paused" : "playing");
      break;
    case vbKeyRight:
      if (replay.paused && !replay.ended) {
        OneTick();
        Say("stepped");
      }
      break;
    case vbKeyOemPlus:
    case vbKeyAdd:
      if (replay.quarters < kFastestQuarters) replay.quarters *= 2;
      Say("speed " + Speed());
      break;
    case vbKeyOemMinus:
    case vbKeySubtract:
      if (replay.quarters > kSlowestQuarters) replay.quarters /= 2;
      Say("speed " + Speed());
      break;
    case vbKeyEscape: RequestClose(); break;
    default: break;
  }
  Note();
}

void ReplayKeyUp(int16_t, int16_t) {}

// Opens the recording from its first line; an exit status when it cannot.
int OpenReplay(const std::string& path) {
  CloseLines(&replay.in);
  replay.next = 1;
  std::string error;
  if (!OpenLines(path, kLargestScript, kLongestScriptLine, &replay.in, &error)) {
    Warn("cannot read the recording " + path + " (" + error + ")");
    return 2;
  }
  std::string first;
  const LineRead read = NextLine(&replay.in, &first, &error);
  if ((read != LineRead::Line && read != LineRead::Cut) || !IsRecordingHeader(first)) {
    Warn(path + ": line 1: not a tazu recording");
    CloseLines(&replay.in);
    return 2;
  }
  // Read again, from the start, by the runner.
  CloseLines(&replay.in);
  if (!OpenLines(path, kLargestScript, kLongestScriptLine, &replay.in, &error)) {
    Warn("cannot read the recording " + path + " (" + error + ")");
    return 1;
  }
  return 0;
}

// As the window closes the script ends; a line that failed is the status.
int ReplayClosing(int status) {
  // Every way out says where it left off: Escape, the close button, Ctrl+Q.
  Say("closed");
  SetCaptionNote("");
  EndScript();
  PassOnOut();
  CloseLines(&replay.in);
  return status != 0 ? status : replay.status;
}

}  // namespace

int PrepareReplay(const std::string& path, GameHandlers* handlers) {
  CloseLines(&replay.in);
  replay = ReplayState{};
  lastPlay = PlayPicture{};
  streams.emplace();
  replayPath = path;
  if (const int status = OpenReplay(path); status != 0) return status;
  // The check before the window: every line, headless, nothing drawn, read
  // as it goes; bounded by the runner's most ticks, it takes no longer than
  // the replay itself at its fastest.
  std::ostringstream out, err;
  SetDrawing(false);
  const bool opened = BeginScript(out, err);
  int status = opened ? 0 : 1;
  for (int number = 1; opened && status == 0; ++number) {
    std::string line, error;
    const LineRead read = NextLine(&replay.in, &line, &error);
    if (read == LineRead::End) break;
    if (read == LineRead::Cut) {
      err << "tazu-script: line " << number
          << " is cut short, where the recording stopped: it replays to the line before\n";
      break;
    }
    if (read != LineRead::Line) {
      err << "tazu-script: line " << number << ": "
          << (read == LineRead::TooLong
                  ? "longer than " + std::to_string(kLongestScriptLine) + " bytes"
              : read == LineRead::TooLarge
                  ? "more than " + std::to_string(kLargestScript) + " bytes in all"
                  : "cannot read it: " + error)
          << "\n";
      status = 2;
      break;
    }
    status = RunScriptLine(line, number, err, nullptr);
    if (status == kScriptQuit) {
      status = 0;
      break;
    }
  }
  EndScript();
  SetDrawing(true);
  // One line for a refusal; the notes of a recording that plays (its shots
  // skipped, a cut last line, a newer version) before the window opens.
  Report(path, err.str());
  if (status != 0) {
    CloseLines(&replay.in);
    return status;
  }
  if (const int reopened = OpenReplay(path); reopened != 0) return reopened;

  if (!BeginScript(streams->out, streams->err)) {
    PassOnOut();
    Report(path, streams->err.str());
    CloseLines(&replay.in);
    return 1;
  }
  *handlers = GameHandlers{};
  handlers->KeyDown = ReplayKeyDown;
  handlers->KeyUp = ReplayKeyUp;
  handlers->Tick = ReplayTick;
  // The card as in the game; while it shows the window runs no tick, so
  // the replay waits under it.
  handlers->CardKey = CardKey;
  handlers->Closing = ReplayClosing;
  return 0;
}

int RunReplay(const std::string& path, int scale, WindowPlace* place) {
  GameHandlers handlers;
  if (const int status = PrepareReplay(path, &handlers); status != 0) return status;
  return RunWindow(handlers, IconPixels(), scale, place);
}
