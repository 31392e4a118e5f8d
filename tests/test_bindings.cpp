// Key bindings and game pads: names, the settings file's binding lines,
// presses as the game's keys, and pads plugged into the running window
// (SDL's virtual pads, headless).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "environment.h"
#include "keep/bindings.h"
#include "keep/conf.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/virtual_input.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

// What the game's handlers were given, one "down CODE SHIFT" or
// "up CODE SHIFT" a call, as a recording writes them.
std::vector<std::string> calls;
void RecordDown(int16_t code, int16_t shift) {
  calls.push_back("down " + std::to_string(code) + " " + std::to_string(shift));
}
void RecordUp(int16_t code, int16_t shift) {
  calls.push_back("up " + std::to_string(code) + " " + std::to_string(shift));
}

GameHandlers Bound(const Bindings& b) {
  GameHandlers h;
  h.KeyDown = RecordDown;
  h.KeyUp = RecordUp;
  UseBindings(b, &h);
  calls.clear();
  return h;
}

Input Named(const char* name) {
  Input in;
  EXPECT_TRUE(InputFromName(name, &in)) << name;
  return in;
}

// A press or release of a named key or pad control; pads are told apart
// by number, the keyboard is -1.
InputEvent Event(const char* name, bool down, int pad = -1, int16_t shift = 0,
                 int16_t keyCode = vbKeyOther) {
  InputEvent e;
  e.input = Named(name);
  e.down = down;
  e.pad = pad;
  e.shift = shift;
  e.keyCode = keyCode;
  return e;
}

ConfFile Conf(const std::string& text) {
  ConfFile c = ParseConf(text);
  c.path = "/home/p/.config/tazu/tazu.conf";
  return c;
}

}  // namespace

TEST(Stick, DeadZoneEdgeWithHysteresis) {
  struct Case {
    int previous, value, now;
  };
  const Case cases[] = {
      {0, 0, 0},       {0, 15999, 0},  {0, 16000, 1},   {0, -16000, -1},  {0, -15999, 0},
      {1, 15000, 1},   {1, 10001, 1},  {1, 10000, 0},   {-1, -10001, -1}, {-1, -10000, 0},
      {1, -20000, -1}, {-1, 32767, 1}, {0, -32768, -1}, {1, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StickDirection(c.previous, c.value), c.now) << c.previous << " " << c.value;
}

TEST(Stick, WobbleAtTheEdgePressesOnce) {
  // A stick resting about the press line, then about the release line: one
  // press at the first crossing, nothing after; from rest, wobbling inside
  // the dead zone never presses.
  int dir = 0, presses = 0, releases = 0;
  const auto feed = [&](int value) {
    const int now = StickDirection(dir, value);
    if (now != 0 && dir == 0) ++presses;
    if (now == 0 && dir != 0) ++releases;
    dir = now;
  };
  for (int i = 0; i < 200; ++i) feed(i % 2 == 0 ? 15500 : 16500);
  for (int i = 0; i < 200; ++i) feed(i % 2 == 0 ? 10500 : 12000);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 0);
  feed(0);
  for (int i = 0; i < 200; ++i) feed(i % 2 == 0 ? 9000 : 15900);
  for (int i = 0; i < 200; ++i) feed(i % 2 == 0 ? -9000 : -15900);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
}

TEST(InputNames, ReadAndWrittenBack) {
  const std::map<std::string, std::string> good = {
      {"W", "W"},
      {"w", "W"},
      {"left shift", "Left Shift"},
      {"Keypad 8", "Keypad 8"},
      {"Up", "Up"},
      {"Space", "Space"},
      {"pad:A", "pad:a"},
      {"pad:dpup", "pad:dpup"},
      {"pad:leftshoulder", "pad:leftshoulder"},
      {"pad:leftx-", "pad:leftx-"},
      {"pad:righty+", "pad:righty+"},
      {"pad:lefttrigger+", "pad:lefttrigger+"},
  };
  for (const auto& [name, written] : good) {
    Input in;
    ASSERT_TRUE(InputFromName(name, &in)) << name;
    EXPECT_EQ(InputName(in), written);
    Input again;
    ASSERT_TRUE(InputFromName(InputName(in), &again)) << written;
    EXPECT_EQ(again, in) << written;
  }
  for (const std::string& bad :
       {std::string(), std::string("Wq"), std::string("pad:"), std::string("pad:zz"),
        std::string("pad:leftx"), std::string("pad:dpup+"), std::string("pad:+"),
        std::string("pad"), std::string("W\0X", 3), std::string("pad:a\0b", 7)}) {
    Input in;
    EXPECT_FALSE(InputFromName(bad, &in)) << bad;
  }
}

TEST(Bindings, DefaultsPrintedAsSettingsLines) {
  std::vector<std::string> m;
  const Bindings b = ReadBindings(Conf(""), std::nullopt, &m);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(BindingLines(b),
            "Up = Up, pad:dpup, pad:lefty-\n"
            "Down = Down, pad:dpdown, pad:lefty+\n"
            "Left = Left, pad:dpleft, pad:leftx-\n"
            "Right = Right, pad:dpright, pad:leftx+\n"
            "Shift = Left Shift, Right Shift, pad:leftshoulder, pad:rightshoulder\n"
            "Space = Space, pad:a\n"
            "Escape = Escape, pad:back\n"
            "Mark = pad:x, pad:y\n"
            "Start = pad:start\n");
  // East confirms: from the file, and the command line over the file.
  EXPECT_EQ(ReadBindings(Conf("pad-confirm = east\n"), std::nullopt, &m).inputs[kBoundSpace],
            (std::vector<Input>{Named("Space"), Named("pad:b")}));
  EXPECT_EQ(ReadBindings(Conf("pad-confirm = east\n"), false, &m).inputs[kBoundSpace],
            (std::vector<Input>{Named("Space"), Named("pad:a")}));
  EXPECT_EQ(ReadBindings(Conf(""), true, &m).inputs[kBoundSpace],
            (std::vector<Input>{Named("Space"), Named("pad:b")}));
  EXPECT_TRUE(m.empty());
}

TEST(Bindings, LinesReplaceTheirKeysAndTakeKeysFromOthers) {
  std::vector<std::string> m;
  // Up and Down swapped on the keyboard; WASD; another setting's line and
  // the case of names left alone.
  const Bindings b = ReadBindings(Conf("scale = 2\n"
                                       "up = Down, W, pad:dpup\n"
                                       "Down = Up, S\n"
                                       "Left = Left, A, a\n"
                                       "Right = D\n"),
                                  std::nullopt, &m);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(b.inputs[kBoundUp], (std::vector<Input>{Named("Down"), Named("W"), Named("pad:dpup")}));
  EXPECT_EQ(b.inputs[kBoundDown], (std::vector<Input>{Named("Up"), Named("S")}));
  EXPECT_EQ(b.inputs[kBoundLeft], (std::vector<Input>{Named("Left"), Named("A")}));
  EXPECT_EQ(b.inputs[kBoundRight], (std::vector<Input>{Named("D")}));
  // What it prints reads back to the same.
  std::string lines = BindingLines(b);
  const Bindings again = ReadBindings(Conf(lines), std::nullopt, &m);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(BindingLines(again), lines);
  // A key a line takes leaves the defaults of the others.
  const Bindings taken = ReadBindings(Conf("Space = pad:x, Return\n"), std::nullopt, &m);
  EXPECT_EQ(taken.inputs[kBoundMark], (std::vector<Input>{Named("pad:y")}));
  EXPECT_EQ(taken.inputs[kBoundSpace], (std::vector<Input>{Named("pad:x"), Named("Return")}));
}

TEST(Bindings, BadLinesOneMessageEachAndTheDefaultsStay) {
  const std::string at = "/home/p/.config/tazu/tazu.conf:";
  const struct Case {
    std::string text;
    std::vector<std::string> messages;
  } cases[] = {
      {"Up = Wq\n",
       {at +
        "1: Up: no key is called \"Wq\" (Up, W, Left Shift, Keypad 8 ...); Up keeps its keys"}},
      // A byte that is no UTF-8: SDL finds a key it cannot name again.
      {"Up = Up, \xC0W, pad:a\n",
       {at + "1: Up: no key is called \"\xC0W\" (Up, W, Left Shift, Keypad 8 ...); Up keeps its "
             "keys"}},
      {"# keys\n\nDown = pad:dpup+\n",
       {at + "3: Down: no pad button or axis is called \"dpup+\" (pad:a, pad:dpup, "
             "pad:leftshoulder, pad:leftx- ...); Down keeps its keys"}},
      {"Left =\n", {at + "1: Left: names no key or pad button; Left keeps its keys"}},
      {"Left = A,, B\n", {at + "1: Left: an empty name between commas; Left keeps its keys"}},
      {"Right = D, F11\n", {at + "1: Right: F11 belongs to the window; Right keeps its keys"}},
      {"Space = F1\n", {at + "1: Space: F1 belongs to the window; Space keeps its keys"}},
      {"Up = W\nUp = I\n", {at + "2: Up is bound on line 1 already"}},
      {"Up = W\nDown = S, w\n", {at + "2: Down: W is bound to Up on line 1; Down keeps its keys"}},
      {"pad-confirm = west\n", {at + "1: pad-confirm: \"west\" is neither south nor east"}},
      {"Shift = pad:leftstick\nEscape = Foo, Bar\nMark = pad:y\n",
       {at + "2: Escape: no key is called \"Foo\" (Up, W, Left Shift, Keypad 8 ...); Escape keeps "
             "its keys"}},
  };
  const Bindings defaults = DefaultBindings(false);
  for (const Case& c : cases) {
    std::vector<std::string> m;
    const Bindings b = ReadBindings(Conf(c.text), std::nullopt, &m);
    EXPECT_EQ(m, c.messages) << c.text;
    // The keys of the bad lines keep their defaults.
    for (int k : {kBoundDown, kBoundRight, kBoundSpace, kBoundEscape}) {
      if (c.text.find(kBoundKeyNames[k]) != std::string::npos) {
        EXPECT_EQ(b.inputs[k], defaults.inputs[k]) << c.text;
      }
    }
  }
}

TEST(BoundPresses, KeyboardAsBeforeAndPadsAsItsKeys) {
  mdlTazu.Playing = kTrue;
  mdlTazu.GoalReached = kFalse;
  const GameHandlers h = Bound(DefaultBindings(false));
  const auto run = [&](const std::vector<InputEvent>& events) {
    calls.clear();
    for (const InputEvent& e : events) h.Press(e);
    return calls;
  };
  using V = std::vector<std::string>;
  // The keyboard: Shift+Up, Ctrl+Up, an auto-repeat, an unbound key.
  EXPECT_EQ(
      run({Event("Left Shift", true, -1, 1, vbKeyShift), Event("Up", true, -1, 1, vbKeyUp),
           Event("Up", false, -1, 1, vbKeyUp), Event("Left Shift", false, -1, 0, vbKeyShift)}),
      (V{"down 16 1", "down 38 1", "up 38 1", "up 16 0"}));
  EXPECT_EQ(run({Event("Up", true, -1, 2, vbKeyUp), Event("Up", false, -1, 2, vbKeyUp)}),
            (V{"down 38 2", "up 38 2"}));
  EXPECT_EQ(run({Event("Space", true, -1, 0, vbKeySpace), Event("Space", true, -1, 0, vbKeySpace),
                 Event("Space", false, -1, 0, vbKeySpace)}),
            (V{"down 32 0", "down 32 0", "up 32 0"}));
  EXPECT_EQ(run({Event("M", true, -1, 0, 77), Event("M", false, -1, 0, 77)}),
            (V{"down 77 0", "up 77 0"}));
  // The same on a pad: a shoulder held and up climbs; X marks; A, Back.
  EXPECT_EQ(run({Event("pad:leftshoulder", true, 3), Event("pad:dpup", true, 3),
                 Event("pad:dpup", false, 3), Event("pad:leftshoulder", false, 3)}),
            (V{"down 16 1", "down 38 1", "up 38 1", "up 16 0"}));
  EXPECT_EQ(run({Event("pad:x", true, 3), Event("pad:x", false, 3), Event("pad:y", true, 3),
                 Event("pad:y", false, 3)}),
            (V{"down 32 1", "up 32 1", "down 32 1", "up 32 1"}));
  EXPECT_EQ(run({Event("pad:a", true, 3), Event("pad:a", false, 3), Event("pad:back", true, 3),
                 Event("pad:back", false, 3)}),
            (V{"down 32 0", "up 32 0", "down 27 0", "up 27 0"}));
  // Any other button is some other key: its release lets go as a key's does.
  EXPECT_EQ(run({Event("pad:guide", true, 3), Event("pad:guide", false, 3)}),
            (V{"down 255 0", "up 255 0"}));
  // Shift from one pad or the keyboard holds for an arrow on another pad;
  // Ctrl from the keyboard reaches pad presses too.
  EXPECT_EQ(run({Event("pad:rightshoulder", true, 4), Event("pad:leftx-", true, 3),
                 Event("pad:leftx-", false, 3), Event("pad:rightshoulder", false, 4)}),
            (V{"down 16 1", "down 37 1", "up 37 1", "up 16 0"}));
  EXPECT_EQ(run({Event("Right Shift", true, -1, 1, vbKeyShift), Event("pad:dpdown", true, 3, 1),
                 Event("Right Shift", false, -1, 0, vbKeyShift), Event("pad:dpdown", false, 3, 0)}),
            (V{"down 16 1", "down 40 1", "up 16 0", "up 40 0"}));
  EXPECT_EQ(run({Event("pad:dpright", true, 3, 2), Event("pad:dpright", false, 3, 2)}),
            (V{"down 39 2", "up 39 2"}));
  // The same button on two pads is two presses.
  EXPECT_EQ(run({Event("pad:dpup", true, 3), Event("pad:dpup", true, 4),
                 Event("pad:dpup", false, 3), Event("pad:dpup", false, 4)}),
            (V{"down 38 0", "down 38 0", "up 38 0", "up 38 0"}));
}

// Start is Space outside play; in play it opens the help card, letting go
// of the keys held as F1 does, and on the card it closes it.
TEST(BoundPresses, StartIsSpaceOnlyOutsidePlay) {
  const GameHandlers h = Bound(DefaultBindings(false));
  using V = std::vector<std::string>;
  const struct Case {
    int16_t playing, goal;
    V calls;
    bool card;
  } cases[] = {
      {kFalse, kFalse, {"down 32 0", "up 32 0"}, false},
      {kTrue, kFalse, {"up 0 0"}, true},
      {kTrue, kTrue, {"down 32 0", "up 32 0"}, false},
  };
  for (const Case& c : cases) {
    mdlTazu.Playing = c.playing;
    mdlTazu.GoalReached = c.goal;
    calls.clear();
    h.Press(Event("pad:start", true, 0));
    h.Press(Event("pad:start", false, 0));
    EXPECT_EQ(calls, c.calls) << c.playing << c.goal;
    EXPECT_EQ(CardShown(), c.card) << c.playing << c.goal;
    if (!CardShown()) continue;
    // On the card Start, B and Back close it and reach no game key.
    for (const char* button : {"pad:start", "pad:b", "pad:back"}) {
      calls.clear();
      h.Press(Event(button, true, 0));
      EXPECT_FALSE(CardShown()) << button;
      h.Press(Event(button, false, 0));
      EXPECT_EQ(calls, V{}) << button;
      CardKey(vbKeyF1, 0);
    }
    ShowCard(false);
  }
  // Pressed on the title (it starts a game), let go in play: the same key.
  mdlTazu.Playing = kFalse;
  calls.clear();
  h.Press(Event("pad:start", true, 0));
  mdlTazu.Playing = kTrue;
  h.Press(Event("pad:start", false, 0));
  EXPECT_EQ(calls, (V{"down 32 0", "up 32 0"}));
  mdlTazu.Playing = kFalse;
}

TEST(BoundPresses, ReboundKeysAndTheKeysTheyReplaced) {
  std::vector<std::string> m;
  mdlTazu.Playing = kTrue;
  mdlTazu.GoalReached = kFalse;
  const GameHandlers h = Bound(ReadBindings(
      Conf("Up = W\nShift = Tab, pad:lefttrigger+\nSpace = pad:b\n"), std::nullopt, &m));
  ASSERT_TRUE(m.empty());
  for (const InputEvent& e :
       {Event("W", true, -1, 0, 87), Event("W", false, -1, 0, 87),
        Event("Up", true, -1, 0, vbKeyUp), Event("Up", false, -1, 0, vbKeyUp),
        Event("Tab", true, -1, 0, vbKeyTab), Event("W", true, -1, 0, 87),
        Event("W", false, -1, 0, 87), Event("Tab", false, -1, 0, vbKeyTab),
        Event("Left Shift", true, -1, 1, vbKeyShift), Event("W", true, -1, 1, 87),
        Event("W", false, -1, 1, 87), Event("Left Shift", false, -1, 0, vbKeyShift),
        Event("pad:lefttrigger+", true, 0), Event("pad:b", true, 0), Event("pad:b", false, 0),
        Event("pad:lefttrigger+", false, 0), Event("pad:a", true, 0), Event("pad:a", false, 0)})
    h.Press(e);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "down 38 0", "up 38 0",    // W walks
                       "down 255 0", "up 255 0",  // the Up arrow no longer does
                       "down 16 1", "down 38 1", "up 38 1", "up 16 0",    // Tab is Shift
                       "down 255 0", "down 38 0", "up 38 0", "up 255 0",  // Left Shift is not
                       "down 16 1", "down 32 1", "up 32 1", "up 16 0",    // a trigger is
                       "down 255 0", "up 255 0"}));                       // and A is no Space
  mdlTazu.Playing = kFalse;
}

// --- Pads in the running window ----------------------------------------------

namespace {

// Steps run at the tick they are due; the window closes after the last.
std::vector<std::pair<int, std::function<void()>>> steps;
int ticks = 0;
void StepTick() {
  for (const auto& [at, step] : steps)
    if (at == ticks) step();
  if (ticks == steps.back().first) PushQuit();
  ++ticks;
}

class PadWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    // The dummy window never has the focus, without which SDL drops pad
    // events; the game itself leaves this hint alone.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    std::string error;
    ASSERT_TRUE(OpenGame(&error)) << error;
    mdlTazu.Playing = kTrue;
    ticks = 0;
    steps.clear();
  }
  void TearDown() override {
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
    mdlTazu.Playing = kFalse;
  }
  static std::vector<std::string> Run() {
    GameHandlers h = Bound(DefaultBindings(false));
    h.Tick = StepTick;
    EXPECT_EQ(RunWindow(h, {}, 1), 0);
    return calls;
  }
};

}  // namespace

TEST_F(PadWindow, PluggedInAndOutWithAButtonHeld) {
  static int pad = -1;
  steps = {
      {2, [] { pad = PlugVirtualPad(); }},
      {4, [] { SetVirtualPadButton(pad, kPadDpUp, true); }},
      {6, [] { UnplugVirtualPad(pad); }},
      {8, [] { pad = PlugVirtualPad(); }},
      {10, [] { SetVirtualPadButton(pad, kPadA, true); }},
      {11, [] { SetVirtualPadButton(pad, kPadA, false); }},
      {12, [] { UnplugVirtualPad(pad); }},
  };
  EXPECT_EQ(Run(), (std::vector<std::string>{"down 38 0", "up 38 0", "down 32 0", "up 32 0"}));
}

TEST_F(PadWindow, TwoPadsAtOnce) {
  static int one = -1, two = -1;
  steps = {
      {2,
       [] {
         one = PlugVirtualPad();
         two = PlugVirtualPad();
       }},
      {4, [] { SetVirtualPadButton(one, kPadLeftShoulder, true); }},
      {5, [] { SetVirtualPadButton(two, kPadDpDown, true); }},
      {6, [] { SetVirtualPadButton(two, kPadDpDown, false); }},
      {7, [] { UnplugVirtualPad(one); }},
      {8, [] { SetVirtualPadButton(two, kPadBack, true); }},
      {9, [] { UnplugVirtualPad(two); }},
  };
  EXPECT_EQ(Run(), (std::vector<std::string>{"down 16 1", "down 40 1", "up 40 1", "up 16 0",
                                             "down 27 0", "up 27 0"}));
}

TEST_F(PadWindow, StickWobblingAtItsEdgeMakesNoSteps) {
  static int pad = -1;
  steps = {{2, [] { pad = PlugVirtualPad(); }}};
  // Up and down about the release line, never past the press line; then
  // across the press line once and wobbling above the release line.
  for (int i = 0; i < 20; ++i)
    steps.push_back({4 + i, [i] { SetVirtualPadAxis(pad, kPadLeftY, i % 2 ? -9500 : -15500); }});
  for (int i = 0; i < 20; ++i)
    steps.push_back({24 + i, [i] { SetVirtualPadAxis(pad, kPadLeftX, i % 2 ? 16500 : 10500); }});
  steps.push_back({44, [] { SetVirtualPadAxis(pad, kPadLeftX, 0); }});
  steps.push_back({45, [] { UnplugVirtualPad(pad); }});
  EXPECT_EQ(Run(), (std::vector<std::string>{"down 39 0", "up 39 0"}));
  EXPECT_EQ(mdlTazu.HeldCommand, 0);
}

TEST_F(PadWindow, SteamsVirtualPadThroughSdlsOwnEntry) {
  // Steam's virtual pad, as the Steam Deck's controls appear under Steam:
  // its raw buttons and hat wired by the entry in SDL's database.
#ifdef _WIN32
  GTEST_SKIP() << "SDL's database wires this pad on Linux; on Windows it comes through XInput";
#endif
  static int pad = -1;
  steps = {
      {2, [] { pad = PlugKnownVirtualPad("03000000de280000ff11000001000000"); }},
      {4, [] { SetVirtualPadRaw(pad, 'b', 4, 1); }},  // left shoulder
      {5, [] { SetVirtualPadRaw(pad, 'h', 0, 1); }},  // d-pad up
      {6, [] { SetVirtualPadRaw(pad, 'h', 0, 0); }},
      {7, [] { SetVirtualPadRaw(pad, 'b', 4, 0); }},
      {8, [] { SetVirtualPadRaw(pad, 'b', 0, 1); }},  // A
      {9, [] { SetVirtualPadRaw(pad, 'b', 0, 0); }},
      {10, [] { SetVirtualPadRaw(pad, 'b', 3, 1); }},  // Y
      {11, [] { SetVirtualPadRaw(pad, 'b', 3, 0); }},
      {12, [] { SetVirtualPadRaw(pad, 'a', 0, -30000); }},  // left stick left
      {13, [] { SetVirtualPadRaw(pad, 'a', 0, 0); }},
      {14, [] { SetVirtualPadRaw(pad, 'b', 6, 1); }},  // Back
      {15, [] { SetVirtualPadRaw(pad, 'b', 6, 0); }},
      {16, [] { UnplugVirtualPad(pad); }},
  };
  const std::vector<std::string> got = Run();
  ASSERT_GE(pad, 0) << "SDL's database has no entry for Steam's virtual pad";
  EXPECT_EQ(got, (std::vector<std::string>{"down 16 1", "down 38 1", "up 38 1", "up 16 0",
                                           "down 32 0", "up 32 0", "down 32 1", "up 32 1",
                                           "down 37 0", "up 37 0", "down 27 0", "up 27 0"}));
}
