// The operating system's files and process, as the player's files need
// them: paths, the user's folders, reading bounded, writing safely, moving
// aside, locking, listing, and the process's own facts (its id, whether
// another is alive, the local time). One implementation a system:
// backend/files_posix.cpp (Linux, the browser); the rest, built on those,
// in files.cpp. Nothing here knows the game.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// --- paths and folders -------------------------------------------------------

// Whether a path is absolute as the system reads paths (on POSIX: it
// starts with '/').
bool IsAbsolutePath(std::string_view path);
// The folder a file's path names ("." for a bare name) and the file's own
// name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// name inside folder.
std::string InFolder(const std::string& folder, const std::string& name);

// The user's own folders for settings, data and state: the XDG base
// folders on Linux ($XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_STATE_HOME, each
// defaulting under $HOME to ~/.config, ~/.local/share, ~/.local/state when
// unset, empty or relative). Empty when the system gives none.
enum class UserFolder { Config, Data, State };
std::string UserFolderPath(UserFolder kind);

// How the player knows those folders on this system, for the texts that
// name them: the XDG ones (~/.config/tazu), Windows' (%APPDATA%\tazu), or
// none at all in a web page, where they are the browser's own storage.
enum class FolderNames { Xdg, Windows, Browser };
FolderNames UserFolderNames();

// Creates the folder and its missing parents (private to the user). False
// with a one-line reason.
bool MakeFolder(const std::string& dir, std::string* error);

// The names in a folder (not "." or ".."), in no order.
enum class ListStatus { Listed, Missing, Failed };
ListStatus ListFolder(const std::string& dir, std::vector<std::string>* names);

// --- reading -----------------------------------------------------------------

// A file open for reading.
struct ReadHandle {
  intptr_t fd = -1;
  bool owned = false;  // closed by CloseRead
};
// Opens a plain file at most limit bytes long, without blocking (a FIFO
// cannot stall the game). False with a short reason ("a folder, not a
// file", "not a plain file", the system's text, "larger than N bytes");
// missing is set when there is no such file.
bool OpenRead(const std::string& path, uint64_t limit, ReadHandle* h, std::string* error,
              bool* missing = nullptr);
// Standard input, when it is a plain file (at most limit bytes), a pipe or
// a terminal.
bool OpenReadStandardInput(uint64_t limit, ReadHandle* h, std::string* error);
// Up to size bytes into buf: how many, 0 at the end, -1 on failure (with
// the system's reason). A pipe or terminal left non-blocking by whoever
// started the game is waited for.
int64_t ReadSome(ReadHandle* h, char* buf, size_t size, std::string* error);
void CloseRead(ReadHandle* h);

// Reads the whole file if it holds at most limit bytes. Failed (with a
// reason) when it cannot be opened or read, is not a plain file, or is larger.
enum class ReadStatus { Read, Missing, Failed };
ReadStatus ReadWhole(const std::string& path, size_t limit, std::string* text, std::string* error);

// --- writing -----------------------------------------------------------------

// Writes text to path through a temporary file in its folder: written,
// flushed to disk, renamed over path, and the folder flushed. Either the
// old file or the whole new one is there afterwards, whatever happens. A
// link is followed (the file it points to is written, the link stays), a
// file keeps its mode, and a read-only file or a link to nothing is left
// as it is, with the reason in error.
bool WriteSafely(const std::string& path, std::string_view text, std::string* error);
// Removes the temporary files WriteSafely leaves for path when it is
// killed half-way; only for a path no other process is writing (under its lock).
void RemoveTemporaries(const std::string& path);

// Moves a file the game cannot use out of the way, to
// PATH.KIND-YYYYMMDD-HHMMSS (KIND says why: damaged, unreadable, future),
// never over another. Returns the new name, empty when it could not be moved.
std::string MoveAside(const std::string& path, const std::string& kind);

// Removes a file; false when it could not.
bool RemoveFile(const std::string& path);
// Renames a file, over whatever has the new name; false with the system's
// reason.
bool RenameOver(const std::string& from, const std::string& to, std::string* error);

// Creates path, empty and private, only if nothing has that name: Exists
// when something has; Failed with the system's reason.
enum class CreateStatus { Made, Exists, Failed };
CreateStatus CreateNew(const std::string& path, std::string* error);

// Whether path could be written, found out without creating it or touching
// one that is there; false with the system's reason.
bool CanWrite(const std::string& path, std::string* error);

// Opens path for writing through stdio, emptied or made, as fopen's "w"
// does; on Windows through the wide call, and shared so that the file can
// be renamed while it is open, as on POSIX. nullptr (errno set) when not.
std::FILE* OpenWrite(const std::string& path);
// Flushes a file written through stdio to the disk.
bool SyncToDisk(std::FILE* file);

// When the file was last written; false when it is not there.
bool ModifiedTime(const std::string& path, std::time_t* when);

// An exclusive lock on path (created if need be) against other processes,
// held until Unlock; Lock waits for another's to go.
struct FileLock {
  intptr_t fd = -1;
};
bool Lock(const std::string& path, FileLock* lock, std::string* error);
void Unlock(FileLock* lock);

// A write past the process's file-size limit fails as a full disk does,
// instead of ending the process.
void SurviveFileSizeLimit();

// --- the process and the time --------------------------------------------------

int64_t ProcessId();
// Whether a process of that id is running (this one included).
bool ProcessAlive(int64_t pid);

// The local time of t; false when the system cannot say.
bool LocalTime(std::time_t t, std::tm* local);
// The local time now through strftime's format, or fallback when the
// system cannot say.
std::string LocalTimeText(const char* format, const char* fallback);
// The local date and time now, as "YYYY-MM-DD HH:MM:SS".
std::string LocalStamp();
