// The scale the window opens at. No SDL here, so the tests can ask it
// about any screen.
#include <algorithm>

#include "platform/window.h"

int OpeningScale(int asked, int usableWidth, int usableHeight, const FrameSize& frame) {
  const int width = usableWidth - frame.left - frame.right;
  const int height = usableHeight - frame.top - frame.bottom;
  const int fits = std::max(1, std::min(width / kPictureWidth, height / kPictureHeight));
  return asked > 0 ? std::min(asked, fits) : fits;
}
