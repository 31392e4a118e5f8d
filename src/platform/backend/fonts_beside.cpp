// The font files where the system has no font finder the game can use
// (Windows, the browser): the faces shipped with the game, in fonts/ beside
// the executable.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/internal.h"

std::vector<FontFile> FindFontFiles(bool latin) {
  char* base = SDL_GetBasePath();
  const std::string folder = std::string(base != nullptr ? base : "") + "fonts/";
  SDL_free(base);
  if (latin) return {{folder + "DejaVuSans.ttf", 0}};
  return {{folder + "ipam.ttf", 0}, {folder + "ipaexm.ttf", 0}};
}

std::string MissingFontRemedy(bool japanese, bool latin) {
  const char* files = japanese && latin ? "fonts/ipam.ttf and fonts/DejaVuSans.ttf"
                      : japanese        ? "fonts/ipam.ttf"
                                        : "fonts/DejaVuSans.ttf";
  return std::string(files) + " should be beside the game: unpack or install it again";
}
