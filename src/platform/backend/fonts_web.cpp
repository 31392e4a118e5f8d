// The faces in the browser: the page puts its cut faces in /fonts; the
// tools and tests under node find them in TAZU_FONT_DIR.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal.h"

std::vector<FontFile> FindFontFiles(bool latin) {
  const char* dir = std::getenv("TAZU_FONT_DIR");
  const std::string folder = std::string(dir != nullptr && *dir != '\0' ? dir : "/fonts") + "/";
  if (latin) return {{folder + "DejaVuSans.ttf", 0}};
  return {{folder + "ipam.ttf", 0}};
}

std::string MissingFontRemedy(bool japanese, bool latin) {
  const char* files = japanese && latin ? "fonts/ipam.ttf and fonts/DejaVuSans.ttf"
                      : japanese        ? "fonts/ipam.ttf"
                                        : "fonts/DejaVuSans.ttf";
  return std::string(files) + " did not load with the page: reload it";
}
