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
