// Placeholder definitions; replaced by the rules.
#include "game/rules.h"
void PlaceContents() {}
int16_t CanMove(int16_t) { return 0; }
void ArrivalEvent() {}
void RecordMove(const int16_t&) {}
void UseHint() {}
