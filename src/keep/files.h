// The player's files: where the game keeps them (a tazu folder in each of
// the user's folders) and whether this run saves at all. How they are read
// and written, never lost or left half-written, is the platform's
// (platform/files.h).
#pragma once
#include <string>

#include "platform/files.h"
#include "platform/messages.h"

enum class Place { Config, Data, State };

// The game's folder in the user's folder for settings, data or state
// (on Linux $XDG_CONFIG_HOME/tazu, $XDG_DATA_HOME/tazu, $XDG_STATE_HOME/tazu,
// see UserFolderPath); empty when there is none.
std::string TazuDir(Place place);

// Saving for this run: off with --no-save or `save = no`, and off after the
// first failure to save, which Warn has then reported in one line.
void SetSaving(bool on);
bool Saving();
// The kept recordings alone stop after a failure to write one (their
// folder full or broken); SetSaving starts them again.
bool KeepingRecordings();
void StopKeepingRecordings();
// Reports a failure to save (once: saving stops for the run) and returns false.
bool SaveFailed(const std::string& why);
