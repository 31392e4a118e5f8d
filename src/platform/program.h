// The program's start, as its platform hands it over.
#pragma once

// Called first in main. The arguments become UTF-8 (on Windows read from
// the wide command line, which the C runtime would squeeze into the
// active code page) and the standard streams are made ready: on Windows
// attached to the console the program was started from and written byte
// for byte. The new argv lives as long as the program.
void StartProgram(int* argc, char*** argv);
