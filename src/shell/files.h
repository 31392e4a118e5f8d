// The player's files: where they live (the XDG base folders), and how they
// are written so that none is ever lost or left half-written. Every write
// goes to a temporary file in the same folder, is flushed to disk and
// renamed over the old file; a file that cannot be read is moved aside,
// never overwritten.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

enum class Place { Config, Data, State };

// $XDG_CONFIG_HOME/tazu, $XDG_DATA_HOME/tazu or $XDG_STATE_HOME/tazu, each
// defaulting under $HOME (~/.config, ~/.local/share, ~/.local/state) when
// the variable is unset, empty or relative; empty when HOME gives no
// absolute folder either.
std::string TazuDir(Place place);

// Saving for this run: off with --no-save or `save = no`, and off after the
// first failure to save, which Warn has then reported in one line.
void SetSaving(bool on);
bool Saving();
// The kept recordings alone stop after a failure to write one (their
// folder full or broken); SetSaving starts them again.
bool KeepingRecordings();
void StopKeepingRecordings();
// One line on stderr, "tazu: " first.
void Warn(const std::string& line);
// Reports a failure to save (once: saving stops for the run) and returns false.
bool SaveFailed(const std::string& why);

// Creates the folder and its missing parents (mode 0700, as the XDG rules
// ask). False with a one-line reason.
bool MakeFolder(const std::string& dir, std::string* error);

// Writes text to path through a temporary file in its folder: written,
// fsync'ed, renamed over path, and the folder fsync'ed. Either the old
// file or the whole new one is there afterwards, whatever happens. A link
// is followed (the file it points to is written, the link stays), a file
// keeps its mode, and a read-only file or a link to nothing is left as it
// is, with the reason in error.
bool WriteSafely(const std::string& path, std::string_view text, std::string* error);

// Removes the temporary files WriteSafely leaves for path when it is
// killed half-way; only for a path no other process is writing (under its lock).
void RemoveTemporaries(const std::string& path);

enum class ReadStatus { Read, Missing, Failed };
// Reads the whole file if it holds at most limit bytes. Failed (with a
// reason) when it cannot be opened or read, is not a plain file, or is larger.
ReadStatus ReadWhole(const std::string& path, size_t limit, std::string* text, std::string* error);

// Moves a file the game cannot use out of the way, to
// PATH.KIND-YYYYMMDD-HHMMSS (KIND says why: damaged, unreadable, future),
// so it is never overwritten. Returns the new name, empty when it could
// not be moved.
std::string MoveAside(const std::string& path, const std::string& kind);

// An exclusive flock on path (created if need be), held until Unlock.
struct FileLock {
  int fd = -1;
};
bool Lock(const std::string& path, FileLock* lock, std::string* error);
void Unlock(FileLock* lock);

// The local date and time now, as "YYYY-MM-DD HH:MM:SS".
std::string LocalStamp();
