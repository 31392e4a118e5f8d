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
// A key press or release by SDL's key name ("Up", "Left Shift", "W"), with
// the shift keys' state as it would be; false for a name SDL does not know.
bool PushKey(const std::string& name, bool down);
// Asks the window to close, as its close button does.
void PushQuit();
