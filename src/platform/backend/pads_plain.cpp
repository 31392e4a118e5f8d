// Where the backend cannot tell whether a pad is there: SDL looks.
#include "platform/internal.h"

bool PadMayBeThere() { return true; }
void StopPadWatch() {}
