// What the player presses, before it means anything to the game: keys of
// the keyboard and the controls of game pads, with their names as a
// settings file writes them. Key bindings turn these into the game's keys.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A key (code: SDL's keycode) or a pad control (code: a PadControl).
enum class InputKind : uint8_t { Key, Pad };
struct Input {
  InputKind kind = InputKind::Key;
  int32_t code = 0;
  bool operator==(const Input&) const = default;
};

// Pad controls: SDL's game controller buttons (0 a, 1 b, 2 x, 3 y, 4 back,
// 6 start, 9/10 the shoulders, 11..14 the d-pad, ...), then each axis's two
// halves, so that a stick pushed far enough is pressed like a button.
constexpr int32_t kPadButtons = 21;
constexpr int32_t kPadAxes = 6;
constexpr int32_t PadButton(int32_t button) { return button; }
constexpr int32_t PadAxisHalf(int32_t axis, bool positive) {
  return kPadButtons + 2 * axis + (positive ? 1 : 0);
}
constexpr int32_t kPadA = 0, kPadB = 1, kPadX = 2, kPadY = 3, kPadBack = 4, kPadStart = 6,
                  kPadLeftShoulder = 9, kPadRightShoulder = 10, kPadDpUp = 11, kPadDpDown = 12,
                  kPadDpLeft = 13, kPadDpRight = 14;
constexpr int32_t kPadLeftX = 0, kPadLeftY = 1;

// A press or release. keyCode is a key's virtual-key code (vbKeyOther for
// pad controls) and shift the keyboard's shift state, both as the game's
// handlers would take them; pad tells pads apart (-1 for the keyboard).
struct InputEvent {
  Input input;
  bool down = false, repeat = false;
  int16_t keyCode = 0, shift = 0;
  int32_t pad = -1;
};

// "W", "Left Shift", "Keypad 8" (SDL's key names, any case); "pad:a",
// "pad:dpup" (SDL's game controller button names), "pad:leftx-",
// "pad:lefttrigger+" (an axis and the half of it). False for any other.
bool InputFromName(std::string_view name, Input* input);
// The name InputFromName reads back.
std::string InputName(const Input& input);

// A stick's direction on one axis, -1, 0 or +1, from its value and the
// direction it had: pressed beyond kStickPress, released only back inside
// kStickRelease, so a stick resting near its dead zone's edge does not
// press and release over and over.
constexpr int kStickPress = 16000, kStickRelease = 10000;
int StickDirection(int previous, int value);
