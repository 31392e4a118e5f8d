// Recordings: the session written as a tazu-script that replays it exactly,
// to the --record file, and each game to a file of its own among the kept
// recordings. A key's lines are written and flushed before the game sees
// the key, and the ticks between keys as a move ends and once a second,
// with the clock's second: a session that crashes or is killed still replays every key and
// up to a second of its end, with one write a second while the player
// stands still.
#include "keep/record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "keep/bests.h"
#include "keep/files.h"
#include "keep/recordings.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

struct Output {
  std::FILE* file = nullptr;
  std::string path;
  int16_t secondWritten = -1;
  std::string waiting;  // whole lines not yet written
};
// Lines wait at most this many bytes, whatever the clock does.
constexpr size_t kMostWaiting = 1 << 16;
Output session;  // --record
Output kept;     // this game's own
bool keeping = false;
bool wrapped = false;
std::string version;
std::string languageLine;  // "lang CODE" for a game not in Japanese
GameHandlers game;
// The clock's second for the event being handled: the game reads this one,
// the files say this one.
int16_t second = 0;
uint32_t seedsSeen = 0;
uint32_t nextSeed = 0;  // the seed the next maze takes
uint32_t gameSeed = 0;  // the one this game's maze took
bool seedChosen = false;
uint32_t chosenSeed = 0;
// The game in the kept file: begun (a maze made) and its goal shown.
bool gameBegun = false;
int16_t goalWas = kFalse, playingWas = kFalse;
int16_t actionWas = 0;  // the frames left of the move under way

int16_t RecordedSecond() { return second; }

// A line waits unless it is to be on the disk now; what waits is written
// whole, so a killed game leaves no line cut short by it.
enum class Flush : uint8_t { Now, Later };

bool WriteWaiting(Output& out) {
  const bool ok =
      std::fwrite(out.waiting.data(), 1, out.waiting.size(), out.file) == out.waiting.size() &&
      std::fflush(out.file) == 0;
  out.waiting.clear();
  return ok;
}

bool Write(Output& out, const std::string& line, Flush flush = Flush::Now) {
  out.waiting += line;
  out.waiting += '\n';
  if (flush == Flush::Later && out.waiting.size() < kMostWaiting) return true;
  return WriteWaiting(out);
}

bool Header(Output& out) {
  return Write(out,
               "# tazu " + version + " recording: every maze seed, clock second, key and tick") &&
         Write(out,
               "# replay: tazu --replay FILE, or tazu-script FILE (a last line `state` shows the "
               "end)") &&
         // The replay draws what the player saw.
         (languageLine.empty() || Write(out, languageLine));
}

void Close(Output& out) {
  if (out.file == nullptr) return;
  if (!out.waiting.empty()) {
    std::fwrite(out.waiting.data(), 1, out.waiting.size(), out.file);
    out.waiting.clear();
  }
  std::fflush(out.file);
  // Kept for good: on the disk before the game goes on.
  SyncToDisk(out.file);
  std::fclose(out.file);
  out.file = nullptr;
}

// The game goes on; only the recording stops.
void Stop(Output& out) {
  const std::string why = std::strerror(errno);
  std::fclose(out.file);
  out.file = nullptr;
  if (&out == &kept) RecordingsFailed("keeping the recording " + out.path + " stopped: " + why);
  else Warn("recording to " + out.path + " stopped: " + why);
}

void LineTo(Output& out, const std::string& line, Flush flush = Flush::Now) {
  if (out.file != nullptr && !Write(out, line, flush)) Stop(out);
}

void FlushTo(Output& out) {
  if (out.file != nullptr && !out.waiting.empty() && !WriteWaiting(out)) Stop(out);
}

void Line(const std::string& line, Flush flush = Flush::Now) {
  LineTo(session, line, flush);
  LineTo(kept, line, flush);
}

// A fresh seed from the clock (or --seed), fixed for the next maze. The
// game itself takes the same kind of seed at the maze; taking it here lets
// the files name it before the event that builds the maze. Like the `seed`
// line on replay, it leaves the draws of the maze under way alone.
void NextSeed() {
  nextSeed = seedChosen ? chosenSeed : ClockSeed();
  SetNextSeed(nextSeed);
  seedsSeen = SeedsUsed();
  Line("seed " + std::to_string(nextSeed));
}

// The next game's file, from its title screen: the difficulty and the clock
// the last game left, and the seed of its maze. It is hidden until its maze
// is made (BeginKept), so that only games played are ever listed.
void OpenKept() {
  gameBegun = false;
  const std::string path = TitleRecordingPath();
  if (path.empty()) return;
  kept.file = std::fopen(path.c_str(), "w");
  kept.path = path;
  kept.waiting.clear();
  kept.secondWritten = -1;
  if (kept.file == nullptr || !Header(kept) ||
      !Write(kept, "set Difficulty " + std::to_string(mdlTazu.Difficulty)) ||
      !Write(kept, "set LastSecond " + std::to_string(LastSecond)) ||
      !Write(kept, "seed " + std::to_string(nextSeed))) {
    RecordingsFailed("cannot keep the recording " + path + ": " + std::strerror(errno));
    if (kept.file != nullptr) std::fclose(kept.file);
    kept.file = nullptr;
  }
}

// A maze made: the file takes a kept recording's name, the game's own.
void BeginKept() {
  if (kept.file == nullptr) return;
  const std::string path = NewRecordingPath();
  std::string why;
  if (!path.empty() && RenameOver(kept.path, path, &why)) {
    kept.path = path;
    return;
  }
  if (!path.empty()) {
    RecordingsFailed("cannot keep the recording " + path + ": " + why.c_str());
    RemoveFile(path);
  }
  std::fclose(kept.file);
  kept.file = nullptr;
  RemoveFile(kept.path);
  kept.path.clear();
}

// A file that never got past the title holds no game.
void CloseKept() {
  const bool hadFile = kept.file != nullptr || !kept.path.empty();
  Close(kept);
  if (hadFile && !gameBegun && !kept.path.empty()) RemoveFile(kept.path);
  kept.path.clear();
  if (hadFile) PruneRecordings();
}

void GoalReached() {
  if (!keeping) return;
  GameResult r;
  r.date = LocalStamp();
  r.difficulty = mdlTazu.Difficulty;
  r.score = mdlTazu.Score;
  r.seconds = mdlTazu.ElapsedSeconds;
  r.seed = gameSeed;
  r.chosenSeed = seedChosen;
  if (kept.file != nullptr) r.recording = NameOf(kept.path);
  SaveResult(&r);
}

void BeforeEvent() {
  second = WallClockSecond();
  for (Output* out : {&session, &kept}) {
    if (out->file == nullptr || second == out->secondWritten) continue;
    // Flushed: the last second's ticks go to the disk with it.
    LineTo(*out, "second " + std::to_string(second));
    out->secondWritten = second;
  }
}

void AfterEvent() {
  if (SeedsUsed() != seedsSeen) {
    gameSeed = nextSeed;
    if (!gameBegun && keeping) BeginKept();
    gameBegun = true;
    NextSeed();
  }
  const int16_t goal = mdlTazu.GoalShown, playing = mdlTazu.Playing;
  if (goal != kFalse && goalWas == kFalse) GoalReached();
  // Back to the title: that game is over, the next one's file begins.
  if (keeping && playing == kFalse && playingWas != kFalse) {
    CloseKept();
    OpenKept();
  }
  goalWas = goal;
  playingWas = playing;
  // A move's ticks go to the disk as it ends: what the player last did
  // replays whole, and standing still still writes once a second.
  if (actionWas != 0 && mdlTazu.ActionFrames == 0) {
    FlushTo(session);
    FlushTo(kept);
  }
  actionWas = mdlTazu.ActionFrames;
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
  Line("tick", Flush::Later);
  if (game.Tick != nullptr) game.Tick();
  AfterEvent();
}

void Wrap(const std::string& v, GameHandlers* handlers) {
  if (wrapped) return;
  wrapped = true;
  version = v;
  game = *handlers;
  handlers->KeyDown = RecordedKeyDown;
  handlers->KeyUp = RecordedKeyUp;
  handlers->Tick = RecordedTick;
  second = WallClockSecond();
  SetClockSource(RecordedSecond);
  goalWas = playingWas = kFalse;
  actionWas = 0;
  NextSeed();
}

}  // namespace

void FlushRecordings() {
  FlushTo(session);
  FlushTo(kept);
}

bool CanWriteRecording(const std::string& path, std::string* error) {
  std::string why;
  if (CanWrite(path, &why)) return true;
  *error = "cannot write the recording " + path + ": " + why;
  return false;
}

void RecordLanguage(const std::string& code) { languageLine = code == "ja" ? "" : "lang " + code; }

void ChooseSeed(uint32_t seed) {
  seedChosen = true;
  chosenSeed = seed;
  // Without a recording the game reseeds on its own, with this seed.
  SetFixedSeed(true, seed);
}

bool StartRecording(const std::string& path, const std::string& v, GameHandlers* handlers,
                    std::string* error) {
  // Opened for writing exactly as given, with the usual permissions.
  version = v;
  session.file = std::fopen(path.c_str(), "w");
  session.path = path;
  session.waiting.clear();
  session.secondWritten = -1;
  if (session.file == nullptr || !Header(session)) {
    *error = "cannot write the recording " + path + ": " + std::strerror(errno);
    if (session.file != nullptr) std::fclose(session.file);
    session.file = nullptr;
    return false;
  }
  if (wrapped) Line("seed " + std::to_string(nextSeed));
  Wrap(v, handlers);
  return true;
}

void KeepGames(const std::string& v, GameHandlers* handlers) {
  if (!Saving()) return;
  keeping = true;
  Wrap(v, handlers);
  OpenKept();
}

void StopRecording() {
  Close(session);
  if (keeping) CloseKept();
  keeping = false;
  wrapped = false;
  SetClockSource(nullptr);
  SetFixedSeed(seedChosen, chosenSeed);
}
