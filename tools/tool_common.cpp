// Shared by the tools and the tests.
#include "tool_common.h"
