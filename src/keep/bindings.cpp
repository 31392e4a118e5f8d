#include "keep/bindings.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/keys.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "state/numbers.h"
#include "state/state.h"

namespace {

Input Key(const char* name) {
  Input in;
  InputFromName(name, &in);
  return in;
}
constexpr Input Pad(int32_t control) { return {InputKind::Pad, control}; }

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// F11, Alt+Enter and F1 belong to the window, and Ctrl+Q closes it.
bool WindowsOwn(const Input& in) {
  return in.kind == InputKind::Key && (in == Key("F11") || in == Key("F1"));
}

struct Explicit {
  int line = 0;
  std::vector<Input> inputs;
};

// The inputs of one binding line, or a message saying why there are none.
std::string ReadInputs(std::string_view value, std::vector<Input>* inputs) {
  if (Trim(value).empty()) return "names no key or pad button";
  while (true) {
    const size_t comma = value.find(',');
    const std::string_view name = Trim(value.substr(0, comma));
    Input in;
    if (name.empty()) return "an empty name between commas";
    if (!InputFromName(name, &in)) {
      if (name.starts_with("pad:"))
        return "no pad button or axis is called \"" + std::string(name.substr(4)) +
               "\" (pad:a, pad:dpup, pad:leftshoulder, pad:leftx- ...)";
      return "no key is called \"" + std::string(name) + "\" (Up, W, Left Shift, Keypad 8 ...)";
    }
    if (WindowsOwn(in)) return InputName(in) + " belongs to the window";
    if (std::find(inputs->begin(), inputs->end(), in) == inputs->end()) inputs->push_back(in);
    if (comma == std::string_view::npos) return "";
    value = value.substr(comma + 1);
  }
}

// --- Presses as the game's keys ----------------------------------------------

Bindings bound;
GameHandlers target;

// An input down now, with the key it pressed, so its release lets go of
// the same key whatever happened meanwhile.
struct Held {
  Input input;
  int32_t pad = -1;
  int16_t keyCode = 0;
  bool shift = false;  // one of Shift's: counts in the shift state while held
  bool mark = false;   // Shift+Space in one: its own shift state
};
std::vector<Held> held;

int BoundTo(const Input& in) {
  for (int k = 0; k < kBoundKeys; ++k)
    if (std::find(bound.inputs[k].begin(), bound.inputs[k].end(), in) != bound.inputs[k].end())
      return k;
  return -1;
}

// What a fresh press of e stands for.
Held Pressing(const InputEvent& e) {
  Held h{e.input, e.pad, e.keyCode};
  constexpr int16_t codes[] = {vbKeyUp,    vbKeyDown,  vbKeyLeft,  vbKeyRight,
                               vbKeyShift, vbKeySpace, vbKeyEscape};
  const int k = BoundTo(e.input);
  if (k >= 0 && k < kBoundMark) h.keyCode = codes[k];
  h.shift = k == kBoundShift;
  if (k == kBoundMark) {
    h.keyCode = vbKeySpace;
    h.mark = true;
  }
  // In play Space reads a hint paper: Start must not.
  const bool inPlay = mdlTazu.Playing != kFalse && mdlTazu.GoalReached == kFalse;
  if (k == kBoundStart) h.keyCode = inPlay ? vbKeyOther : vbKeySpace;
  // A game key's own key, bound to nothing now, is no longer that key.
  if (k < 0 && std::find(std::begin(codes), std::end(codes), e.keyCode) != std::end(codes))
    h.keyCode = vbKeyOther;
  return h;
}

// Ctrl and Alt from the keyboard, Shift from whatever is bound to it.
int16_t ShiftState(const Held& h, int16_t keyboard) {
  if (h.mark) return vbShiftMask;
  bool shift = false;
  for (const Held& other : held) shift = shift || other.shift;
  return static_cast<int16_t>((keyboard & (vbCtrlMask | vbAltMask)) | (shift ? vbShiftMask : 0));
}

// Pad buttons pressed for the card: their releases are the card's too.
std::vector<Held> cardHeld;

// The pads and the help card: on the card Left and Right turn its pages
// and B, Back or Start close it; in play Start opens it, the game paused
// as F1 leaves it. Keys reach the card through the window. True when the
// press was the card's.
bool CardPress(const InputEvent& e) {
  if (e.input.kind != InputKind::Pad) return false;
  const auto it = std::find_if(cardHeld.begin(), cardHeld.end(), [&e](const Held& h) {
    return h.input == e.input && h.pad == e.pad;
  });
  if (!e.down) {
    if (it == cardHeld.end()) return false;
    cardHeld.erase(it);
    return true;
  }
  if (it != cardHeld.end()) return true;  // a stick held over
  const int k = BoundTo(e.input);
  const bool inPlay = mdlTazu.Playing != kFalse && mdlTazu.GoalReached == kFalse;
  const bool wasHeld = std::any_of(held.begin(), held.end(), [&e](const Held& h) {
    return h.input == e.input && h.pad == e.pad;
  });
  if (CardShown()) {
    const bool close = e.input == Pad(kPadB) || e.input == Pad(kPadBack) ||
                       e.input == Pad(kPadStart) || k == kBoundEscape || k == kBoundStart;
    if (close) CardKey(vbKeyEscape, 0);
    else if (k == kBoundLeft) CardKey(vbKeyLeft, 0);
    else if (k == kBoundRight) CardKey(vbKeyRight, 0);
  } else if (inPlay && k == kBoundStart && !wasHeld) {
    CardKey(vbKeyF1, 0);
    if (CardShown() && target.KeyUp != nullptr) target.KeyUp(0, 0);
  } else {
    return false;
  }
  cardHeld.push_back({e.input, e.pad});
  return true;
}

void BoundPress(const InputEvent& e) {
  if (CardPress(e)) return;
  const auto it = std::find_if(held.begin(), held.end(), [&e](const Held& h) {
    return h.input == e.input && h.pad == e.pad;
  });
  if (e.down) {
    // A key's auto-repeat presses the key it pressed again.
    const Held h = it != held.end() ? *it : Pressing(e);
    if (it == held.end()) held.push_back(h);
    if (target.KeyDown != nullptr) target.KeyDown(h.keyCode, ShiftState(h, e.shift));
    return;
  }
  const Held h = it != held.end() ? *it : Pressing(e);
  if (it != held.end()) held.erase(it);
  if (target.KeyUp != nullptr) target.KeyUp(h.keyCode, ShiftState(h, e.shift));
}

}  // namespace

Bindings DefaultBindings(bool confirmEast) {
  Bindings b;
  b.inputs[kBoundUp] = {Key("Up"), Pad(kPadDpUp), Pad(PadAxisHalf(kPadLeftY, false))};
  b.inputs[kBoundDown] = {Key("Down"), Pad(kPadDpDown), Pad(PadAxisHalf(kPadLeftY, true))};
  b.inputs[kBoundLeft] = {Key("Left"), Pad(kPadDpLeft), Pad(PadAxisHalf(kPadLeftX, false))};
  b.inputs[kBoundRight] = {Key("Right"), Pad(kPadDpRight), Pad(PadAxisHalf(kPadLeftX, true))};
  b.inputs[kBoundShift] = {Key("Left Shift"), Key("Right Shift"), Pad(kPadLeftShoulder),
                           Pad(kPadRightShoulder)};
  b.inputs[kBoundSpace] = {Key("Space"), Pad(confirmEast ? kPadB : kPadA)};
  b.inputs[kBoundEscape] = {Key("Escape"), Pad(kPadBack)};
  b.inputs[kBoundMark] = {Pad(kPadX), Pad(kPadY)};
  b.inputs[kBoundStart] = {Pad(kPadStart)};
  return b;
}

Bindings ReadBindings(const ConfFile& conf, std::optional<bool> confirmEast,
                      std::vector<std::string>* messages) {
  const auto say = [&](const ConfLine& l, const std::string& what) {
    messages->push_back(conf.path + ":" + std::to_string(l.line) + ": " + what);
  };
  bool east = false;
  Explicit lines[kBoundKeys];
  for (const ConfLine& l : conf.lines) {
    if (SameName(l.name, kPadConfirmName)) {
      if (SameName(l.value, "south")) east = false;
      else if (SameName(l.value, "east")) east = true;
      else say(l, std::string(kPadConfirmName) + ": \"" + l.value + "\" is neither south nor east");
      continue;
    }
    int k = 0;
    while (k < kBoundKeys && !SameName(l.name, kBoundKeyNames[k])) ++k;
    if (k == kBoundKeys) continue;  // another setting's line
    const std::string name = kBoundKeyNames[k];
    if (lines[k].line != 0) {
      say(l, name + " is bound on line " + std::to_string(lines[k].line) + " already");
      continue;
    }
    std::vector<Input> inputs;
    std::string why = ReadInputs(l.value, &inputs);
    for (int j = 0; why.empty() && j < kBoundKeys; ++j)
      for (const Input& in : inputs)
        if (j != k && std::find(lines[j].inputs.begin(), lines[j].inputs.end(), in) !=
                          lines[j].inputs.end()) {
          why = InputName(in) + " is bound to " + kBoundKeyNames[j] + " on line " +
                std::to_string(lines[j].line);
          break;
        }
    if (!why.empty()) {
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): one message
      say(l, name + ": " + why + "; " + name + " keeps its keys");
      continue;
    }
    lines[k] = {l.line, inputs};
  }
  if (confirmEast.has_value()) east = *confirmEast;
  Bindings b = DefaultBindings(east);
  for (int k = 0; k < kBoundKeys; ++k)
    if (lines[k].line != 0) b.inputs[k] = lines[k].inputs;
  // A key named on a line is that line's alone.
  for (int k = 0; k < kBoundKeys; ++k) {
    if (lines[k].line != 0) continue;
    std::erase_if(b.inputs[k], [&](const Input& in) {
      for (int j = 0; j < kBoundKeys; ++j)
        if (lines[j].line != 0 &&
            std::find(lines[j].inputs.begin(), lines[j].inputs.end(), in) != lines[j].inputs.end())
          return true;
      return false;
    });
  }
  // Escape is the keyboard's only way to give up a game.
  bool escapeKey = false;
  for (const Input& in : b.inputs[kBoundEscape]) escapeKey = escapeKey || in.kind == InputKind::Key;
  if (!escapeKey)
    messages->push_back(conf.path +
                        ": no key of the keyboard is left on Escape, which gives up a "
                        "game (Escape = Escape, Q ...)");
  return b;
}

std::string BindingLines(const Bindings& b) {
  std::string text;
  for (int k = 0; k < kBoundKeys; ++k) {
    std::string names;
    for (const Input& in : b.inputs[k]) names += (names.empty() ? "" : ", ") + InputName(in);
    if (names.empty()) text += std::string("# ") + kBoundKeyNames[k] + ": nothing bound\n";
    else text += std::string(kBoundKeyNames[k]) + " = " + names + "\n";
  }
  return text;
}

void UseBindings(const Bindings& b, GameHandlers* handlers) {
  bound = b;
  target = *handlers;
  held.clear();
  cardHeld.clear();
  handlers->Press = BoundPress;
}
