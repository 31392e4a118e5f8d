// What the Windows backend files share: UTF-8 to and from the wide strings
// every Windows call takes, and the folders the game's files live in.
#pragma once
#include <string>

// UTF-8 to UTF-16; false (and nothing) for bytes that are not UTF-8.
bool Widen(const std::string& utf8, std::wstring* wide);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(const std::wstring& wide);
// A path for the wide calls: forward slashes turned back, and a long
// absolute one given the \\?\ prefix that lifts the 260-character limit.
bool WidePath(const std::string& utf8, std::wstring* wide);
// The folder holding the running executable, UTF-8, without a trailing
// separator.
std::string ExecutableFolder();
// The roaming (%APPDATA%) or the local (%LOCALAPPDATA%) application data
// folder, UTF-8; empty when Windows names none.
std::string RoamingAppData();
std::string LocalAppData();
// The last Windows error as a short English phrase for a message.
std::string LastErrorText();
