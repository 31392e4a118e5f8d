// The player's settings: tazu.conf, the command line over it, and the
// window's size and fullscreen remembered between runs.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keep/conf.h"
#include "platform/window.h"

struct Settings {
  int scale = 0;  // whole-number window scale; 0 fits the screen
  bool fullscreen = false;
  std::string lang = "ja";     // ja or en
  bool save = true;            // false: no bests, recordings or files at all
  bool pauseUnfocused = true;  // the window's focus lost in play pauses the game
  // The file was not there and has been written now: the player's first
  // start, when the help card opens by itself.
  bool firstStart = false;
  // Given by the file or the command line, rather than left at the default.
  bool scaleGiven = false, fullscreenGiven = false, langGiven = false;
};

// The settings of the file. Each line it cannot use gives one message,
// "FILE:LINE: ...", and that setting keeps its default. The key binding
// lines (Up, Down, Left, Right, Shift, Space, Escape) are left to the
// bindings, which read them themselves.
Settings SettingsFrom(const ConfFile& conf, std::vector<std::string>* messages);

// What the command line says: -1 or empty where it says nothing. It wins
// over the file for the run.
struct SettingOptions {
  int scale = -1;    // --scale N
  std::string lang;  // --lang ja|en
};
Settings WithOptions(Settings s, const SettingOptions& o);

// Parses one value; false when it is not one the setting takes.
bool ParseScale(const std::string& value, int* scale);
bool ParseYesNo(const std::string& value, bool* on);
bool ParseLang(const std::string& value, std::string* lang);

// The file written when there is none: every setting commented out at its
// default.
std::string DefaultConfText();

// Every line the game has to say about the settings file, the settings'
// and the bindings' alike: the game and `tazu --bindings` print these.
std::vector<std::string> ConfMessages(const ConfFile& conf, std::optional<bool> confirmEast);

// The settings of the file as read (its problems are ConfMessages'), and
// the default file written when there is none and writing is allowed.
Settings LoadSettings(const ConfFile& conf, bool mayWrite);

// The window as it was left (a WindowPlace: size in pixels, 0 when none
// is remembered, and fullscreen), in $XDG_STATE_HOME/tazu/window.
WindowPlace LoadWindowState(bool mayMove);
// The file's text, read (false, and no state, when it is not one the game
// wrote) and written.
bool ParseWindowState(std::string_view text, WindowPlace* w);
std::string WindowStateText(const WindowPlace& state);
void SaveWindowState(const WindowPlace& state);
