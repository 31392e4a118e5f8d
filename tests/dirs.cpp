#include "dirs.h"

// Constant-initialised: the test files' own constants built from them
// before main see them set.
constinit const char* const kTestSourceDir = TAZU_SOURCE_DIR;
constinit const char* const kTestBinaryDir = TAZU_BINARY_DIR;
