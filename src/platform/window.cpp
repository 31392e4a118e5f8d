// The real window (SDL2): caption, message box, timer and keyboard.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/internal.h"

namespace {

SDL_Window* window = nullptr;
std::string caption;
int messageBoxCount = 0;

}  // namespace

bool WindowOpen() { return window != nullptr; }

void SetCaption(const std::string& utf8) {
  caption = utf8;
  if (window != nullptr) SDL_SetWindowTitle(window, caption.c_str());
}

const std::string& Caption() { return caption; }

void ShowMessageBox(const std::string& utf8) {
  ++messageBoxCount;
  if (window != nullptr)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), utf8.c_str(), window);
}

int MessageBoxCount() { return messageBoxCount; }

int ZoomForDisplayHeight(int usableHeight) {
  const int zoom = usableHeight / 1000;
  return zoom < 1 ? 1 : zoom;
}

int RunWindow(const GameHandlers&, const std::vector<uint32_t>&) { return 0; }
