// Key bindings: the keys and pad controls that stand for each of the
// game's keys. A press reaches the game's handlers as the key it stands
// for, so the game and its recordings cannot tell a pad from the keyboard.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keep/conf.h"
#include "platform/input.h"
#include "platform/window.h"

// What can be bound. Mark is Shift+Space in one press; Start is Space on
// the title and after the goal, and no key in play.
enum BoundKey : int {
  kBoundUp,
  kBoundDown,
  kBoundLeft,
  kBoundRight,
  kBoundShift,
  kBoundSpace,
  kBoundEscape,
  kBoundMark,
  kBoundStart,
  kBoundKeys
};
constexpr const char* kBoundKeyNames[kBoundKeys] = {"Up",    "Down",   "Left", "Right", "Shift",
                                                    "Space", "Escape", "Mark", "Start"};
// The settings line that moves the pad's confirm button: south (a, the
// default) or east (b).
constexpr const char* kPadConfirmName = "pad-confirm";

struct Bindings {
  std::array<std::vector<Input>, kBoundKeys> inputs;
};

// The game's own keys and the pad layout.
Bindings DefaultBindings(bool confirmEast);

// The defaults with conf's binding lines on top: a line replaces its key's
// defaults, and takes the keys it names from the defaults of others.
// confirmEast, when given (from the command line), wins over the file's
// pad-confirm line. Each line the game cannot read adds one message naming
// the file and line, and changes nothing.
Bindings ReadBindings(const ConfFile& conf, std::optional<bool> confirmEast,
                      std::vector<std::string>* messages);

// The bindings as lines of a settings file.
std::string BindingLines(const Bindings& b);

// From now on handlers->Press hands presses, as bound, to the KeyDown and
// KeyUp that *handlers holds now.
void UseBindings(const Bindings& b, GameHandlers* handlers);
