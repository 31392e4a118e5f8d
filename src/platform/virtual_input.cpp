/*
 * Plays the part of pads and a keyboard towards SDL. Each pad is an SDL virtual joystick that is
 * attached, opened and kept in one list under its instance id, which is the handle callers get
 * back. The setters find the joystick by that id and write control state straight to it, while
 * keys and the quit request go into SDL's event queue. A pad has to be plugged before it can be
 * set; once it is unplugged its id finds nothing, and the setters return false.
 */
#include "platform/virtual_input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/input.h"
#include "platform/internal.h"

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
  StartPadsNow();
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "tazu test pad";
  // The device index is only good for opening the joystick, since it can shift as devices come and
  // go; the instance id taken below stays with the pad.
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return -1;
  SDL_Joystick* j = SDL_JoystickOpen(index);
  if (j == nullptr) {
    // Without a handle the device could not be driven or unplugged by id, so it is taken out
    // again.
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  const int id = SDL_JoystickInstanceID(j);
  virtualPads.push_back({id, j});
  return id;
}

// Attaches the pad twice: once to learn the GUID SDL gives it, then again after a mapping under
// that GUID has been added.
int PlugKnownVirtualPad(const std::string& guid) {
  StartPadsNow();
  char* entry = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
  if (entry == nullptr) return -1;
  const std::string line = entry;
  SDL_free(entry);
  // The entry reads "guid,name,wiring...", so the wiring starts after the second comma.
  const size_t name = line.find(',');
  const size_t wiring = name == std::string::npos ? name : line.find(',', name + 1);
  if (wiring == std::string::npos) return -1;
  const std::string body = line.substr(wiring + 1);
  // As many buttons, axes and hats as the entry names; triggers rest fully
  // out, as a real pad's do.
  int counts[3] = {0, 0, 0};  // b, a, h
  std::vector<int> triggers;
  // Takes one "control:input" field at a time: "lefttrigger:a2" asks for at least 3 axes and puts
  // axis 2 among the triggers.
  for (size_t at = 0; at < body.size();) {
    size_t end = body.find(',', at);
    if (end == std::string::npos) end = body.size();
    const std::string field = body.substr(at, end - at);
    at = end + 1;
    const size_t colon = field.find(':');
    if (colon == std::string::npos || field.starts_with("platform")) continue;
    size_t i = colon + 1;
    // A sign before the input marks half an axis, as in "+a2"; the axis number is the same without
    // it.
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    if (i + 1 >= field.size()) continue;
    const char kind = field[i];
    // atoi stops at the first non-digit, so a hat's "h0.4" counts as hat 0 and its direction is
    // dropped.
    const int n = std::atoi(field.c_str() + i + 1);
    const int k = kind == 'b' ? 0 : kind == 'a' ? 1 : kind == 'h' ? 2 : -1;
    if (k < 0 || n < 0 || n > 63) continue;
    // Sized by the highest number, not by how many fields there are: b0 and b7 alone make 8
    // buttons, so b7 is a valid index.
    counts[k] = std::max(counts[k], n + 1);
    if (k == 1 && field.find("trigger") != std::string::npos) triggers.push_back(n);
  }
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.nbuttons = static_cast<Uint16>(counts[0]);
  desc.naxes = static_cast<Uint16>(counts[1]);
  desc.nhats = static_cast<Uint16>(counts[2]);
  const SDL_JoystickGUID known = SDL_JoystickGetGUIDFromString(guid.c_str());
  // The ids are stored low byte first: bytes de 28 give vendor 0x28de.
  desc.vendor_id = static_cast<Uint16>(known.data[4] | known.data[5] << 8);
  desc.product_id = static_cast<Uint16>(known.data[8] | known.data[9] << 8);
  desc.name = "tazu test pad of a known make";
  // The virtual joystick's own GUID, with the name's checksum left out, is
  // the one an added entry matches; the entry goes in before the pad does,
  // so that SDL announces a game controller.
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return -1;
  SDL_JoystickGUID own = SDL_JoystickGetDeviceGUID(index);
  SDL_JoystickDetachVirtual(index);
  own.data[2] = own.data[3] = 0;
  // Sixteen bytes as 32 hex digits, plus the terminating null.
  char ownText[33];
  SDL_JoystickGetGUIDString(own, ownText, sizeof ownText);
  const std::string mapping = std::string(ownText) + ",known," + body;
  // Replacing an entry added earlier returns 0, not an error, so the same make can be plugged
  // again.
  if (SDL_GameControllerAddMapping(mapping.c_str()) < 0) return -1;
  index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return -1;
  SDL_Joystick* j = SDL_JoystickOpen(index);
  if (j == nullptr) {
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  // Left at 0, a trigger whose range is the full axis would read as half pressed.
  for (int axis : triggers) SDL_JoystickSetVirtualAxis(j, axis, -32768);
  const int id = SDL_JoystickInstanceID(j);
  virtualPads.push_back({id, j});
  return id;
}

bool SetVirtualPadRaw(int pad, char kind, int index, int value) {
  SDL_Joystick* j = Joystick(pad);
  if (j == nullptr) return false;
  if (kind == 'b') return SDL_JoystickSetVirtualButton(j, index, value != 0 ? 1 : 0) == 0;
  if (kind == 'h') return SDL_JoystickSetVirtualHat(j, index, static_cast<Uint8>(value)) == 0;
  if (kind == 'a') {
    // Clamped before the cast, as 40000 would otherwise wrap to -25536.
    const Sint16 v = static_cast<Sint16>(std::clamp(value, -32768, 32767));
    return SDL_JoystickSetVirtualAxis(j, index, v) == 0;
  }
  return false;
}

void UnplugVirtualPad(int pad) {
  const auto it = std::find_if(virtualPads.begin(), virtualPads.end(),
                               [pad](const VirtualPad& p) { return p.id == pad; });
  if (it == virtualPads.end()) return;
  SDL_JoystickClose(it->joystick);
  virtualPads.erase(it);
  // The index is looked up afresh by instance id, because it may have moved since the pad was
  // plugged.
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
  // A pushed event bypasses SDL's own keyboard tracking, so the modifier state is kept up here; it
  // lasts between calls, and a "W" pushed after "Left Shift" carries the shift until that is
  // released.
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
  // SDL returns 0 for an event a filter dropped and a negative number on failure; both come back
  // as false.
  return SDL_PushEvent(&e) == 1;
}

void PushQuit() {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_QUIT;
  // Queued behind what was pushed earlier, so those keys are handled before the window closes.
  SDL_PushEvent(&e);
}
