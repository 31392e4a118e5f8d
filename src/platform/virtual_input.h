// Made-up input for tests and tools that drive the real window: pads that
// SDL takes for plugged-in game controllers, and key events as the keyboard
// sends them. Call them while the window runs (from a handler).
#pragma once
#include <string>

// Plugs in a pad with every button and axis SDL names; its id, or -1.
int PlugVirtualPad();
void UnplugVirtualPad(int pad);
// button: SDL's game controller button number (PadButton); axis: its axis
// number, value -32768..32767.
bool SetVirtualPadButton(int pad, int button, bool down);
bool SetVirtualPadAxis(int pad, int axis, int value);
// A pad of a make SDL's database knows, by its GUID there (as
// "03000000de280000ff11000001000000", Steam's virtual pad): a plain
// joystick with the buttons, axes and hats the entry wires, which SDL makes
// a game controller through that entry. Its id, or -1 when the database has
// no such pad.
int PlugKnownVirtualPad(const std::string& guid);
// Its raw controls, as the entry numbers them: kind 'b' a button (value 0
// or 1), 'a' an axis, 'h' a hat (SDL_HAT_UP 1, RIGHT 2, DOWN 4, LEFT 8).
bool SetVirtualPadRaw(int pad, char kind, int index, int value);
// A key press or release by SDL's key name ("Up", "Left Shift", "W"), with
// the shift keys' state as it would be; false for a name SDL does not know.
bool PushKey(const std::string& name, bool down);
// Asks the window to close, as its close button does.
void PushQuit();
