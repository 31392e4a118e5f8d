// Keys from SDL: its key codes as the Windows virtual-key codes the game's
// handlers take, its modifier state as their shift bits, and a key event
// as an input the bindings read.
#include <SDL.h>

#include "platform/input.h"
#include "platform/internal.h"
#include "platform/keys.h"

// Windows virtual-key codes, which the game's key handling expects.
int16_t VirtualKey(int32_t key) {
  // SDL numbers letters and digits consecutively, as the virtual-key codes do, so an offset is
  // enough: SDLK_c gives vbKeyA + 2. A letter's key code is the same with or without Shift.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<int16_t>(vbKeyA + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<int16_t>(vbKey0 + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<int16_t>(vbKeyF1 + (key - SDLK_F1));
  // SDL's codes for F13 to F24 don't follow on from F12, so they need a range of their own; F13
  // gives vbKeyF1 + 12, the code after F12's.
  if (key >= SDLK_F13 && key <= SDLK_F24)
    return static_cast<int16_t>(vbKeyF1 + 12 + (key - SDLK_F13));
  // SDL puts keypad 0 after keypad 9, while the virtual-key codes put it before 1. So 1 to 9 are a
  // range (keypad 5 gives 97 + 4 = 101) and 0 has its own case below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<int16_t>(97 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_BACKSPACE: return vbKeyBack;
    case SDLK_TAB: return vbKeyTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vbKeyReturn;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vbKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vbKeyControl;
    case SDLK_LALT:
    case SDLK_RALT: return vbKeyMenu;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return vbKeyEscape;
    case SDLK_SPACE: return vbKeySpace;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return vbKeyLeft;
    case SDLK_UP: return vbKeyUp;
    case SDLK_RIGHT: return vbKeyRight;
    case SDLK_DOWN: return vbKeyDown;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return vbKeyAdd;
    case SDLK_KP_MINUS: return vbKeySubtract;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return vbKeyOemPlus;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return vbKeyOemMinus;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    // A key with no case above still yields a code, so callers need no failure check.
    default: return vbKeyOther;
  }
}

// Each KMOD mask covers the left and right key together, so holding both Shifts adds vbShiftMask
// once. Caps Lock and Num Lock are ignored.
int16_t ShiftState(uint16_t mod) {
  int state = 0;
  if (mod & KMOD_SHIFT) state += vbShiftMask;
  if (mod & KMOD_CTRL) state += vbCtrlMask;
  if (mod & KMOD_ALT) state += vbAltMask;
  return static_cast<int16_t>(state);
}

InputEvent KeyInput(const SDL_KeyboardEvent& k) {
  InputEvent e;
  // The bindings' input keeps SDL's own key code; only keyCode below is translated.
  e.input = {InputKind::Key, k.keysym.sym};
  // Any type other than SDL_KEYDOWN counts as a release.
  e.down = k.type == SDL_KEYDOWN;
  e.repeat = k.repeat != 0;
  e.keyCode = VirtualKey(k.keysym.sym);
  e.shift = ShiftState(k.keysym.mod);
  return e;
}
