// tazu-script [FILE]: runs a scenario from FILE, or from standard input.
#include <fstream>
#include <iostream>

#include "shell/script.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: tazu-script [FILE]\n";
    return 2;
  }
  if (argc == 2) {
    std::ifstream file(argv[1]);
    if (!file) {
      std::cerr << "tazu-script: cannot read " << argv[1] << "\n";
      return 1;
    }
    return RunScript(file, std::cout, std::cerr);
  }
  return RunScript(std::cin, std::cout, std::cerr);
}
