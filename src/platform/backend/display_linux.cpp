// The display on Linux: X11 or Wayland, as DISPLAY and WAYLAND_DISPLAY name
// them, and the advice given when neither can be had.
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/internal.h"
#include "platform/messages.h"

namespace {

// The game's own path, so the advice works from a build tree and installed.
std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "tazu";
  return std::string(path, static_cast<size_t>(n));
}

// A display variable that names something, or nullptr: an empty one names
// no display.
const char* DisplayNamed(const char* variable) {
  const char* name = std::getenv(variable);
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}

// A Wayland display's name is a socket in XDG_RUNTIME_DIR unless it is a
// path; without that folder the library would only complain and fail.
bool WaylandReachable() {
  const char* wayland = DisplayNamed("WAYLAND_DISPLAY");
  return wayland != nullptr && (wayland[0] == '/' || DisplayNamed("XDG_RUNTIME_DIR") != nullptr);
}

void NoDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  Warn(std::string("no display found") + (x11 != nullptr ? " (DISPLAY is empty)" : "") +
       "; start it from a desktop session, or under a virtual X server with: xvfb-run " +
       SelfPath());
}

// A display is named but cannot be opened: name it and the variable that
// named it, it is likely mistyped or its server is gone.
void CannotOpenDisplay() {
  const char* x11 = DisplayNamed("DISPLAY");
  const char* wayland = DisplayNamed("WAYLAND_DISPLAY");
  std::string what;
  if (x11 != nullptr && wayland != nullptr)
    what = std::string("display ") + x11 + " nor Wayland display " + wayland +
           "; check that their servers are running and that DISPLAY and WAYLAND_DISPLAY name them";
  else if (x11 != nullptr)
    what = std::string("display ") + x11 +
           "; check that its server is running and that DISPLAY names it";
  else
    what = std::string("Wayland display ") + (wayland != nullptr ? wayland : "") +
           (WaylandReachable() ? "" : " (XDG_RUNTIME_DIR is not set)") +
           "; check that its compositor is running and that WAYLAND_DISPLAY names it";
  Warn("cannot open " + what + ", or use a virtual X server: xvfb-run " + SelfPath());
}

}  // namespace

bool ChooseDisplay() {
  // The game reads keys, never text, yet SDL opens X's input method, which
  // would parse the locale's table of compose sequences (thousands of
  // lines) at every start and walk it at every key press. An empty table
  // leaves both out.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  // Left to itself SDL falls back to an invisible offscreen window when the
  // display cannot be reached; only a real display will do, unless a driver
  // was asked for by name.
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) return true;
  std::string drivers = DisplayNamed("DISPLAY") != nullptr ? "x11" : "";
  if (WaylandReachable()) drivers += drivers.empty() ? "wayland" : ",wayland";
  if (drivers.empty()) {
    if (DisplayNamed("WAYLAND_DISPLAY") == nullptr) NoDisplay();
    else CannotOpenDisplay();
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  return true;
}

void SayCannotOpenDisplay() { CannotOpenDisplay(); }
