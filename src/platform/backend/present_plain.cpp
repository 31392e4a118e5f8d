// Where the display server keeps no copy of the picture to scale: SDL's
// window surface shows it.
#include "platform/server_picture.h"

bool OpenServerPicture(SDL_Window*, PixelTarget*) { return false; }
void ServerShow(const RowSpan*, int, const PictureFit&, int, int, bool) {}
void CloseServerPicture() {}
