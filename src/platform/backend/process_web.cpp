// Processes in the browser: each tab is a process of its own, known by a
// number drawn at random once (every tab's wasm has the same getpid). An
// open tab says so in the browser's local storage every few seconds, so
// the others can tell it is alive; with no such storage (under node) no
// other process is.
#include <emscripten.h>

#include <cstdint>

#include "platform/files.h"

namespace {

EM_JS(double, DrawProcessNumber, (), {
  const id = 1 + Math.floor(Math.random() * 2147483646);
  try {
    const key = 'tazu.tab.' + id;
    const beat = function() { localStorage.setItem(key, String(Date.now())); };
    beat();
    setInterval(beat, 5000);
    addEventListener(
        'pagehide', function() { localStorage.removeItem(key); });
  } catch (e) {
    // No local storage: no other tab can know of this one.
  }
  return id;
});

EM_JS(int, TabAlive, (double id), {
  try {
    const at = Number(localStorage.getItem('tazu.tab.' + id));
    return at > 0 && Date.now() - at < 15000 ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

}  // namespace

int64_t ProcessId() {
  static const auto id = static_cast<int64_t>(DrawProcessNumber());
  return id;
}

bool ProcessAlive(int64_t pid) {
  return pid > 0 && (pid == ProcessId() || TabAlive(static_cast<double>(pid)) != 0);
}
