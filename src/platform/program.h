// The program's start, as its platform hands it over.
#pragma once
#include <string>
#include <vector>

// Called first in main: the arguments as UTF-8 strings (the program's name
// first), with the standard streams made ready: on Windows attached to the
// console the program was started from and written byte for byte.
std::vector<std::string> StartProgram(int argc, char** argv);
