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
// The recorder's state, all of it.
struct Recorder {
  Output session;  // --record
  Output kept;     // this game's own
  bool keeping = false;
  bool wrapped = false;
  std::string version;
  std::string languageLine;  // "lang CODE" for a game not in Japanese
  GameHandlers game;         // the handlers wrapped
  // The clock's second for the event being handled: the game reads this
  // one, the files say this one.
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
};
Recorder rec;

int16_t RecordedSecond() { return rec.second; }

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
  return Write(out, "# tazu " + rec.version +
                        " recording: every maze seed, clock second, key and tick") &&
         Write(out,
               "# replay: tazu --replay FILE, or tazu-script FILE (a last line `state` shows the "
               "end)") &&
         // The replay draws what the player saw.
         (rec.languageLine.empty() || Write(out, rec.languageLine));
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
  if (&out == &rec.kept) RecordingsFailed("keeping the recording " + out.path + " stopped: " + why);
  else Warn("recording to " + out.path + " stopped: " + why);
}

void LineTo(Output& out, const std::string& line, Flush flush = Flush::Now) {
  if (out.file != nullptr && !Write(out, line, flush)) Stop(out);
}

void FlushTo(Output& out) {
  if (out.file != nullptr && !out.waiting.empty() && !WriteWaiting(out)) Stop(out);
}

void Line(const std::string& line, Flush flush = Flush::Now) {
  LineTo(rec.session, line, flush);
  LineTo(rec.kept, line, flush);
}

// A fresh seed from the clock (or --seed), fixed for the next maze. The
// game itself takes the same kind of seed at the maze; taking it here lets
// the files name it before the event that builds the maze. Like the `seed`
// line on replay, it leaves the draws of the maze under way alone.
void NextSeed() {
  rec.nextSeed = rec.seedChosen ? rec.chosenSeed : ClockSeed();
  SetNextSeed(rec.nextSeed);
  rec.seedsSeen = SeedsUsed();
  Line("seed " + std::to_string(rec.nextSeed));
}

// The next game's file, from its title screen: the difficulty and the clock
// the last game left, and the seed of its maze. It is hidden until its maze
// is made (BeginKept), so that only games played are ever listed.
void OpenKept() {
  rec.gameBegun = false;
  const std::string path = TitleRecordingPath();
  if (path.empty()) return;
  rec.kept.file = OpenWrite(path);
  rec.kept.path = path;
  rec.kept.waiting.clear();
  rec.kept.secondWritten = -1;
  if (rec.kept.file == nullptr || !Header(rec.kept) ||
      !Write(rec.kept, "set Difficulty " + std::to_string(mdlTazu.Difficulty)) ||
      !Write(rec.kept, "set LastSecond " + std::to_string(LastSecond)) ||
      !Write(rec.kept, "seed " + std::to_string(rec.nextSeed))) {
    RecordingsFailed("cannot keep the recording " + path + ": " + std::strerror(errno));
    if (rec.kept.file != nullptr) std::fclose(rec.kept.file);
    rec.kept.file = nullptr;
  }
}

// A maze made: the file takes a kept recording's name, the game's own.
void BeginKept() {
  if (rec.kept.file == nullptr) return;
  const std::string path = NewRecordingPath();
  std::string why;
  if (!path.empty() && RenameOver(rec.kept.path, path, &why)) {
    rec.kept.path = path;
    return;
  }
  if (!path.empty()) {
    RecordingsFailed("cannot keep the recording " + path + ": " + why.c_str());
    RemoveFile(path);
  }
  std::fclose(rec.kept.file);
  rec.kept.file = nullptr;
  RemoveFile(rec.kept.path);
  rec.kept.path.clear();
}

// A file that never got past the title holds no game.
void CloseKept() {
  const bool hadFile = rec.kept.file != nullptr || !rec.kept.path.empty();
  Close(rec.kept);
  if (hadFile && !rec.gameBegun && !rec.kept.path.empty()) RemoveFile(rec.kept.path);
  rec.kept.path.clear();
  if (hadFile) PruneRecordings();
}

void GoalReached() {
  if (!rec.keeping) return;
  GameResult r;
  r.date = LocalStamp();
  r.difficulty = mdlTazu.Difficulty;
  r.score = mdlTazu.Score;
  r.seconds = mdlTazu.ElapsedSeconds;
  r.seed = rec.gameSeed;
  r.chosenSeed = rec.seedChosen;
  if (rec.kept.file != nullptr) r.recording = NameOf(rec.kept.path);
  SaveResult(&r);
}

void BeforeEvent() {
  rec.second = WallClockSecond();
  for (Output* out : {&rec.session, &rec.kept}) {
    if (out->file == nullptr || rec.second == out->secondWritten) continue;
    // Flushed: the last second's ticks go to the disk with it.
    LineTo(*out, "second " + std::to_string(rec.second));
    out->secondWritten = rec.second;
  }
}

void AfterEvent() {
  if (SeedsUsed() != rec.seedsSeen) {
    rec.gameSeed = rec.nextSeed;
    if (!rec.gameBegun && rec.keeping) BeginKept();
    rec.gameBegun = true;
    NextSeed();
  }
  const int16_t goal = mdlTazu.GoalShown, playing = mdlTazu.Playing;
  if (goal != kFalse && rec.goalWas == kFalse) GoalReached();
  // Back to the title: that game is over, the next one's file begins.
  if (rec.keeping && playing == kFalse && rec.playingWas != kFalse) {
    CloseKept();
    OpenKept();
  }
  rec.goalWas = goal;
  rec.playingWas = playing;
  // A move's ticks go to the disk as it ends: what the player last did
  // replays whole, and standing still still writes once a second.
  if (rec.actionWas != 0 && mdlTazu.ActionFrames == 0) {
    FlushTo(rec.session);
    FlushTo(rec.kept);
  }
  rec.actionWas = mdlTazu.ActionFrames;
}

void RecordedKeyDown(int16_t keyCode, int16_t shift) {
  BeforeEvent();
  Line("down " + std::to_string(keyCode) + " " + std::to_string(shift));
  if (rec.game.KeyDown != nullptr) rec.game.KeyDown(keyCode, shift);
  AfterEvent();
}

void RecordedKeyUp(int16_t keyCode, int16_t shift) {
  BeforeEvent();
  Line("up " + std::to_string(keyCode) + " " + std::to_string(shift));
  if (rec.game.KeyUp != nullptr) rec.game.KeyUp(keyCode, shift);
  AfterEvent();
}

void RecordedTick() {
  BeforeEvent();
  Line("tick", Flush::Later);
  if (rec.game.Tick != nullptr) rec.game.Tick();
  AfterEvent();
}

void Wrap(const std::string& v, GameHandlers* handlers) {
  if (rec.wrapped) return;
  rec.wrapped = true;
  rec.version = v;
  rec.game = *handlers;
  handlers->KeyDown = RecordedKeyDown;
  handlers->KeyUp = RecordedKeyUp;
  handlers->Tick = RecordedTick;
  rec.second = WallClockSecond();
  SetClockSource(RecordedSecond);
  rec.goalWas = rec.playingWas = kFalse;
  rec.actionWas = 0;
  NextSeed();
}

}  // namespace

void FlushRecordings() {
  FlushTo(rec.session);
  FlushTo(rec.kept);
}

bool CanWriteRecording(const std::string& path, std::string* error) {
  std::string why;
  if (CanWrite(path, &why)) return true;
  *error = "cannot write the recording " + path + ": " + why;
  return false;
}

void RecordLanguage(const std::string& code) {
  rec.languageLine = code == "ja" ? "" : "lang " + code;
}

void ChooseSeed(uint32_t seed) {
  rec.seedChosen = true;
  rec.chosenSeed = seed;
  // Without a recording the game reseeds on its own, with this seed.
  SetFixedSeed(true, seed);
}

bool StartRecording(const std::string& path, const std::string& v, GameHandlers* handlers,
                    std::string* error) {
  // Opened for writing exactly as given, with the usual permissions.
  rec.version = v;
  rec.session.file = OpenWrite(path);
  rec.session.path = path;
  rec.session.waiting.clear();
  rec.session.secondWritten = -1;
  if (rec.session.file == nullptr || !Header(rec.session)) {
    *error = "cannot write the recording " + path + ": " + std::strerror(errno);
    if (rec.session.file != nullptr) std::fclose(rec.session.file);
    rec.session.file = nullptr;
    return false;
  }
  if (rec.wrapped) Line("seed " + std::to_string(rec.nextSeed));
  Wrap(v, handlers);
  return true;
}

void KeepGames(const std::string& v, GameHandlers* handlers) {
  if (!Saving()) return;
  rec.keeping = true;
  Wrap(v, handlers);
  OpenKept();
}

void StopRecording() {
  Close(rec.session);
  if (rec.keeping) CloseKept();
  rec.keeping = false;
  rec.wrapped = false;
  SetClockSource(nullptr);
  SetFixedSeed(rec.seedChosen, rec.chosenSeed);
}
