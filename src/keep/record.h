// The recorder: the session written as a tazu-script that replays it
// (--record), and every game kept among the recordings, with its result
// among the bests. It wraps the game's handlers and is the one that knows
// the clock's second and the maze seeds a replay needs.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window.h"

// --record, before anything opens: whether the file could be written,
// found out without creating it or touching one that is there.
bool CanWriteRecording(const std::string& path, std::string* error);
// --record: wraps the handlers so the session is written to path, line by
// line, as a tazu-script that replays it. Returns false with a one-line
// reason when the file cannot be written; nothing is wrapped then.
bool StartRecording(const std::string& path, const std::string& version, GameHandlers* handlers,
                    std::string* error);
// The language the game is played in, named at the head of every
// recording made after this.
void RecordLanguage(const std::string& code);
// Every game kept: each game's own recording, from its title screen to its
// end, among the kept recordings, and its result among the bests at the
// goal. Does nothing when saving is off.
void KeepGames(const std::string& version, GameHandlers* handlers);
// --seed: every maze of the run is made from this seed.
void ChooseSeed(uint32_t seed);
// Closes the files and gives the game back its own clock and seeds.
void StopRecording();
// Writes the ticks the recordings hold back until a move ends: a page
// that goes hidden may be closed before it plays on.
void FlushRecordings();
