/*
 * Prints the line to standard error, adding prefix and newline.
 */
#include "platform/messages.h"

#include <cstdio>

void Warn(const std::string& line) { std::fprintf(stderr, "tazu: %s\n", line.c_str()); }
