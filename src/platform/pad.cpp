// Game pads through SDL's game controller API: every pad in SDL's database
// (the Steam Deck's and Steam's virtual pad among them) has the same named
// buttons. Pads come and go while the game runs; each is opened when SDL
// announces it and closed when it goes.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/input.h"
#include "platform/internal.h"
#include "platform/keys.h"

namespace {

struct Pad {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
  bool held[kPadButtons + 2 * kPadAxes] = {};
  int direction[kPadAxes] = {};
};
std::vector<Pad> pads;
// The game takes pad input (wanted); SDL's controller subsystem is running
// (started). It starts only once the backend says a pad may be there: its
// device monitors, its database of pads and the libraries it loads cost
// every game on a machine without one half a megabyte and two polls a
// look.
bool wanted = false;
bool started = false;
// With no pad open, SDL (or, before it starts, the backend) looks for one
// this often: each look polls its device monitors, which every tick would
// cost the idle game two polls.
constexpr Uint64 kLookForPadsMs = 1000;
Uint64 nextLook = 0;

// Pads already there are announced as SDL starts. A failure leaves the
// keyboard, which is all the game needs.
void StartSubsystem() {
  StopPadWatch();
  started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!started) wanted = false;
}

int16_t KeyboardShift() { return ShiftState(static_cast<uint16_t>(SDL_GetModState())); }

void Send(Pad& pad, int32_t control, bool down, void (*press)(const InputEvent&)) {
  if (pad.held[control] == down) return;
  pad.held[control] = down;
  InputEvent e;
  e.input = {InputKind::Pad, control};
  e.down = down;
  e.keyCode = vbKeyOther;
  e.shift = KeyboardShift();
  e.pad = pad.id;
  press(e);
}

Pad* Find(SDL_JoystickID id) {
  for (Pad& p : pads)
    if (p.id == id) return &p;
  return nullptr;
}

void Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;  // a joystick without a mapping stays shut
  if (Find(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (c == nullptr) return;
  Pad pad;
  pad.controller = c;
  pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  pads.push_back(pad);
}

// A pad that goes lets go of everything it held.
void Close(SDL_JoystickID id, void (*press)(const InputEvent&)) {
  const auto it = std::find_if(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id; });
  if (it == pads.end()) return;
  for (int32_t control = 0; control < kPadButtons + 2 * kPadAxes; ++control)
    Send(*it, control, false, press);
  SDL_GameControllerClose(it->controller);
  pads.erase(it);
}

}  // namespace

int StickDirection(int previous, int value) {
  if (previous > 0 && value > kStickRelease) return 1;
  if (previous < 0 && value < -kStickRelease) return -1;
  if (value >= kStickPress) return 1;
  if (value <= -kStickPress) return -1;
  return 0;
}

void StartPads() {
  // Without the subsystem no pad is ever announced; SDL then looks at the
  // input devices, but opens only the pads we ask for. The pads are read
  // by UpdatePads, not by every look at the event queue.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  wanted = true;
  started = false;
  nextLook = 0;
}

void StartPadsNow() {
  if (wanted && !started) StartSubsystem();
}

// An open pad is read every tick; a new one is noticed within a second.
void UpdatePads() {
  if (!wanted) return;
  const Uint64 now = SDL_GetTicks64();
  if (pads.empty() && now < nextLook) return;
  nextLook = now + kLookForPadsMs;
  if (!started) {
    if (!PadMayBeThere()) return;
    StartSubsystem();
    if (!started) return;
  }
  SDL_GameControllerUpdate();
}

void StopPads() {
  for (Pad& p : pads) SDL_GameControllerClose(p.controller);
  pads.clear();
  if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  StopPadWatch();
  started = false;
  wanted = false;
}

bool HandlePadEvent(const SDL_Event& e, void (*press)(const InputEvent&)) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which, press); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* p = Find(e.cbutton.which); p != nullptr && e.cbutton.button < kPadButtons)
        Send(*p, PadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, press);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* p = Find(e.caxis.which); p != nullptr && e.caxis.axis < kPadAxes) {
        int& dir = p->direction[e.caxis.axis];
        const int now = StickDirection(dir, e.caxis.value);
        if (now == dir) return true;
        if (dir != 0) Send(*p, PadAxisHalf(e.caxis.axis, dir > 0), false, press);
        dir = now;
        if (now != 0) Send(*p, PadAxisHalf(e.caxis.axis, now > 0), true, press);
      }
      return true;
    default: return false;
  }
}

bool InputFromName(std::string_view name, Input* input) {
  const std::string text(name);
  // SDL reads names as C strings: a control character (a NUL above all)
  // would cut one short.
  if (text.empty() || std::any_of(text.begin(), text.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return false;
  if (text.starts_with("pad:")) {
    std::string control = text.substr(4);
    if (control.empty()) return false;
    const char last = control.back();
    if (last == '+' || last == '-') {
      control.pop_back();
      const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(control.c_str());
      if (axis == SDL_CONTROLLER_AXIS_INVALID || axis >= kPadAxes) return false;
      *input = {InputKind::Pad, PadAxisHalf(axis, last == '+')};
      return true;
    }
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(control.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID || b >= kPadButtons) return false;
    *input = {InputKind::Pad, PadButton(b)};
    return true;
  }
  const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
  if (key == SDLK_UNKNOWN) return false;
  // SDL reads a byte that is no UTF-8 as a key it then names with a
  // control character: only a key whose name is text and reads back is
  // one a settings file can hold.
  const std::string named = SDL_GetKeyName(key);
  if (named.empty() || SDL_GetKeyFromName(named.c_str()) != key ||
      std::any_of(named.begin(), named.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return false;
  *input = {InputKind::Key, key};
  return true;
}

std::string InputName(const Input& input) {
  if (input.kind == InputKind::Key) return SDL_GetKeyName(input.code);
  if (input.code < kPadButtons) {
    const char* name =
        SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(input.code));
    return std::string("pad:") + (name != nullptr ? name : "?");
  }
  const int32_t half = input.code - kPadButtons;
  const char* name =
      SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(half / 2));
  return std::string("pad:") + (name != nullptr ? name : "?") + (half % 2 != 0 ? "+" : "-");
}
