#include "platform/virtual_input.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/input.h"

namespace {

struct VirtualPad {
  int id = -1;
  SDL_Joystick* joystick = nullptr;
};
std::vector<VirtualPad> virtualPads;

SDL_Joystick* Joystick(int pad) {
  for (const VirtualPad& p : virtualPads)
    if (p.id == pad) return p.joystick;
  return nullptr;
}

}  // namespace

int PlugVirtualPad() {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "tazu test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return -1;
  SDL_Joystick* j = SDL_JoystickOpen(index);
  if (j == nullptr) {
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  const int id = SDL_JoystickInstanceID(j);
  virtualPads.push_back({id, j});
  return id;
}

void UnplugVirtualPad(int pad) {
  const auto it = std::find_if(virtualPads.begin(), virtualPads.end(),
                               [pad](const VirtualPad& p) { return p.id == pad; });
  if (it == virtualPads.end()) return;
  SDL_JoystickClose(it->joystick);
  virtualPads.erase(it);
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == pad) SDL_JoystickDetachVirtual(i);
}

bool SetVirtualPadButton(int pad, int button, bool down) {
  SDL_Joystick* j = Joystick(pad);
  return j != nullptr &&
         SDL_JoystickSetVirtualButton(j, button, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool SetVirtualPadAxis(int pad, int axis, int value) {
  SDL_Joystick* j = Joystick(pad);
  const Sint16 v = static_cast<Sint16>(std::clamp(value, -32768, 32767));
  return j != nullptr && SDL_JoystickSetVirtualAxis(j, axis, v) == 0;
}

bool PushKey(const std::string& name, bool down) {
  const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
  if (key == SDLK_UNKNOWN) return false;
  Uint16 mod = static_cast<Uint16>(SDL_GetModState());
  Uint16 bit = 0;
  if (key == SDLK_LSHIFT) bit = KMOD_LSHIFT;
  if (key == SDLK_RSHIFT) bit = KMOD_RSHIFT;
  if (key == SDLK_LCTRL) bit = KMOD_LCTRL;
  if (key == SDLK_LALT) bit = KMOD_LALT;
  mod = static_cast<Uint16>(down ? (mod | bit) : (mod & ~bit));
  SDL_SetModState(static_cast<SDL_Keymod>(mod));
  SDL_Event e;
  SDL_zero(e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = SDL_GetTicks();
  SDL_Window* w = SDL_GetKeyboardFocus();
  e.key.windowID = w != nullptr ? SDL_GetWindowID(w) : 0;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  return SDL_PushEvent(&e) == 1;
}

void PushQuit() {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}
