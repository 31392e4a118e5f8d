// The clone's source and build folders. The build gives them to
// tests/dirs.cpp alone: every other test file compiles the same in any
// clone, so the compiler cache keeps it from one clone to the next.
#pragma once

extern const char* const kTestSourceDir;
extern const char* const kTestBinaryDir;
