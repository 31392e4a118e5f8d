// The view left out, for the fuzzers of the rules and of the script reader:
// nothing the rules decide reads what RenderView computes, and its
// projections and sorting cost a hundred times a tick of the rules. The view
// has its own fuzzer, which draws it from every place the eye can be.
#include "render/render.h"

void RenderView() {}
