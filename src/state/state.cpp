/*
 * Holds the game's shared state; resetting assigns fresh defaults throughout.
 */
#include "state/state.h"

MakeModule mdlMake;
TazuModule mdlTazu;
int16_t LastSecond = 0;

void ResetAllState() {
  mdlMake = MakeModule{};
  mdlTazu = TazuModule{};
  LastSecond = 0;
}
