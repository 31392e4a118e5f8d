// Every game kept as a recording in $XDG_STATE_HOME/tazu/recordings: the
// last kRecordingsKept games and every game that set a best.
#pragma once
#include <string>
#include <vector>

constexpr size_t kRecordingsKept = 20;

std::string RecordingsFolder();  // empty when there is no state folder

// A fresh, unused file name there, made with the folder; empty (after one
// line on stderr, and saving off) when the folder cannot be made.
std::string NewRecordingPath();

// Removes all but the newest kRecordingsKept recordings and those the bests
// name as having set a best.
void PruneRecordings();

// The kept recordings, oldest first (names sort by when they began).
std::vector<std::string> KeptRecordings();
