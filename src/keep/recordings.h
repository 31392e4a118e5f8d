// Every game kept as a recording in $XDG_STATE_HOME/tazu/recordings: the
// last kRecordingsKept games and every game that set a best.
#pragma once
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kRecordingsKept = 20;

std::string RecordingsFolder();  // empty when there is no state folder

// A fresh, unused file name there, made with the folder; empty (after one
// line on stderr, and saving off) when the folder cannot be made.
std::string NewRecordingPath();

// The file the title screen's lines wait in until a game begins: this
// process's own, hidden among the recordings (no kept name); empty (after
// one line on stderr) when the folder cannot be made.
std::string TitleRecordingPath();

// Removes all but the newest kRecordingsKept recordings (by KeptByWriting)
// and those any copy of the bests names.
void PruneRecordings();

// The kept recordings, oldest first (names sort by when they began).
std::vector<std::string> KeptRecordings();

// The kept recordings in the order they were last written, oldest first:
// by each file's own time, not the time in its name, and those written "in
// the future" (before the clock was put back) before all others.
std::vector<std::string> KeptByWriting();
// The last of them, the last game played's; empty when none is kept.
std::string LastKeptRecording();

// Whether a file name is one the game gave a kept recording: only those
// are ever pruned.
bool IsKeptName(std::string_view name);

// Stops keeping recordings for the run, after one line saying why; the
// bests are still saved. Returns false.
bool RecordingsFailed(const std::string& why);
