// tazu-window-drive [--record FILE] SCRIPT: the real game in its real
// window, played by a script of key and pad events at given ticks, so that
// one session can be played twice, with the keyboard and with a pad, and
// the two compared. Key bindings come from the settings file as in the
// game. The wall clock is a stand-in (a second every 25 ticks, fixed
// seeds), so two runs of the same session are alike to the byte.
//
// Each script line is "TICK COMMAND ...", TICK counted from 0 and lines in
// order:
//   key down|up NAME            a key by SDL's name (Up, Left Shift, W)
//   pad plug N | pad unplug N   pad N (a number of the script's choosing)
//   pad down|up N BUTTON        by SDL's button name (a, dpup, leftshoulder)
//   pad axis N AXIS VALUE       leftx, lefty, ...; -32768..32767
//   shot FILE                   the window image as a PNG (the help card's
//                               while it is up: the script's ticks go on
//                               under it, the game's do not)
//   state                       a line of the game's state on standard output
//   quit                        closes the window
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "keep/bindings.h"
#include "keep/conf.h"
#include "keep/record.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/virtual_input.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

struct Step {
  int tick = 0;
  std::vector<std::string> words;
  std::string rest;  // after the command's fixed words: a key's name
};
std::vector<Step> steps;
size_t next = 0;
int ticks = 0;
std::map<int, int> pads;  // the script's number: the pad's id
void (*gameTick)() = nullptr;
bool failed = false;

int16_t StandInSecond() { return static_cast<int16_t>(ticks / 25 % 60); }
uint32_t seeds = 0;
uint32_t StandInSeed() { return 20261220u + seeds++; }

void Fail(const Step& s, const std::string& why) {
  std::fprintf(stderr, "tazu-window-drive: tick %d: %s\n", s.tick, why.c_str());
  failed = true;
  PushQuit();
}

void State() {
  const TazuModule& t = mdlTazu;
  std::printf(
      "tick %d Playing %d GoalReached %d Difficulty %d PlayerCell %d %d %d Heading %g CameraPos "
      "%g %g %g Score %d HintPapers %d ElapsedSeconds %d HeldCommand %d Action %d Card %d Caption "
      "%s\n",
      ticks, t.Playing, t.GoalReached, t.Difficulty, t.PlayerCell.floor, t.PlayerCell.col,
      t.PlayerCell.row, static_cast<double>(t.Heading), t.CameraPos.height, t.CameraPos.y,
      t.CameraPos.z, t.Score, t.HintPapers, t.ElapsedSeconds, t.HeldCommand, t.Action,
      CardShown() ? 1 : 0, Caption().c_str());
  std::fflush(stdout);
}

int PadControl(const Step& s, const std::string& name) {
  Input in;
  if (!InputFromName("pad:" + name, &in)) {
    Fail(s, "no pad button or axis " + name);
    return -1;
  }
  return in.code;
}

void Run(const Step& s) {
  const std::vector<std::string>& w = s.words;
  const std::string& cmd = w[0];
  if (cmd == "key" && w.size() >= 2 && !s.rest.empty()) {
    if (!PushKey(s.rest, w[1] == "down")) Fail(s, "no key " + s.rest);
  } else if (cmd == "pad" && w.size() == 3 && w[1] == "plug") {
    const int id = PlugVirtualPad();
    if (id < 0) Fail(s, "no virtual pad");
    pads[std::stoi(w[2])] = id;
  } else if (cmd == "pad" && w.size() == 3 && w[1] == "unplug") {
    UnplugVirtualPad(pads[std::stoi(w[2])]);
  } else if (cmd == "pad" && w.size() == 4 && (w[1] == "down" || w[1] == "up")) {
    const int b = PadControl(s, w[3]);
    if (b >= 0 && !SetVirtualPadButton(pads[std::stoi(w[2])], b, w[1] == "down"))
      Fail(s, "cannot press " + w[3]);
  } else if (cmd == "pad" && w.size() == 5 && w[1] == "axis") {
    const int a = PadControl(s, w[3] + "+");
    if (a >= 0 && !SetVirtualPadAxis(pads[std::stoi(w[2])], (a - kPadButtons) / 2, std::stoi(w[4])))
      Fail(s, "cannot move " + w[3]);
  } else if (cmd == "shot" && w.size() == 2) {
    if (!WriteWindowPng(w[1])) Fail(s, "cannot write " + w[1]);
  } else if (cmd == "state") {
    State();
  } else if (cmd == "quit") {
    PushQuit();
  } else {
    Fail(s, "cannot read the line");
  }
}

// The script's ticks go on under the help card, the game's do not.
void RunSteps() {
  while (next < steps.size() && steps[next].tick <= ticks) {
    const Step& s = steps[next++];
    try {
      Run(s);
    } catch (const std::exception&) {  // a number that is none
      Fail(s, "cannot read the line");
    }
  }
}

void DriveTick() {
  RunSteps();
  if (gameTick != nullptr) gameTick();
  ++ticks;
}

void CardTick() {
  RunSteps();
  ++ticks;
}

bool ReadScript(std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Step s;
    if (!(fields >> s.tick)) continue;  // blank or a comment
    std::string word;
    const int fixedWords = 2;  // "key down": the name follows, spaces and all
    while (fields >> word) {
      s.words.push_back(word);
      if (s.words[0] == "key" && static_cast<int>(s.words.size()) == fixedWords) {
        std::getline(fields >> std::ws, s.rest);
        break;
      }
    }
    if (s.words.empty()) return false;
    steps.push_back(s);
  }
  return !steps.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::string record, script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--record" && i + 1 < argc) record = argv[++i];
    else script = arg;
  }
  std::ifstream in(script);
  if (script.empty() || !in || !ReadScript(in)) {
    std::fprintf(stderr, "usage: tazu-window-drive [--record FILE] SCRIPT\n");
    return 2;
  }
  SetWallClock(StandInSecond, StandInSeed);
  std::vector<std::string> messages;
  const Bindings bindings = ReadBindings(ReadConf(), std::nullopt, &messages);
  for (const std::string& m : messages) std::fprintf(stderr, "tazu: %s\n", m.c_str());

  GameHandlers handlers;
  handlers.KeyDown = KeyDown;
  handlers.KeyUp = KeyUp;
  handlers.Tick = Timer;
  std::string error;
  if (!record.empty() && !StartRecording(record, "drive", &handlers, &error)) {
    std::fprintf(stderr, "tazu-window-drive: %s\n", error.c_str());
    return 1;
  }
  UseBindings(bindings, &handlers);
  gameTick = handlers.Tick;
  handlers.Tick = DriveTick;
  handlers.Waiting = CardTick;
  handlers.CardKey = CardKey;
  if (!OpenGame(&error)) {
    std::fprintf(stderr, "tazu-window-drive: %s\n", error.c_str());
    return 1;
  }
  if (!record.empty())
    handlers.Closing = [](int status) {
      StopRecording();
      return status;
    };
  const int status = RunWindow(handlers, IconPixels(), 1);
  return failed ? 1 : status;
}
