// Setting the environment in a test, on POSIX and on Windows, whose C
// runtime has _putenv_s instead (an empty value removes the variable).
#pragma once
#include <cstdlib>

#ifdef _WIN32
inline int setenv(const char* name, const char* value, int /*overwrite*/) {
  return _putenv_s(name, value);
}
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif
