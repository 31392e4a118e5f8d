// The scenario runner now lives with the game, which replays recordings in
// its window; this name stays for the tools and tests that include it.
#pragma once
#include "shell/script.h"
