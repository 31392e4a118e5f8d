// Processes on a POSIX system: the game's own id, and whether another
// copy's is still running.
#include <signal.h>
#include <unistd.h>

#include <cstdint>

#include "platform/files.h"

int64_t ProcessId() { return getpid(); }

bool ProcessAlive(int64_t pid) {
  return pid > 0 && static_cast<pid_t>(pid) == pid && kill(static_cast<pid_t>(pid), 0) == 0;
}
