// Whole frames of real scenes against committed PNGs, so that a change to
// the projection, the draw order or a primitive shows up as pixels.
// TAZU_UPDATE_GOLDEN=1 rewrites the fixtures; look at them before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dirs.h"
#include "platform/png.h"
#include "platform/video.h"
#include "render/render.h"
#include "render_scenes.h"
#include "state/state.h"

namespace {

const std::string kGoldenDir = std::string(kTestSourceDir) + "/tests/golden/";
std::vector<std::string> scenesSeen;

bool Updating() {
  const char* v = std::getenv("TAZU_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

void CompareFrame(const std::string& name) {
  scenesSeen.push_back(name);
  RenderView();
  const std::string path = kGoldenDir + name + ".png";
  if (Updating()) {
    ASSERT_TRUE(WritePng(path, picMain.Pixels, 320, 320)) << path;
    return;
  }
  std::vector<Color> want;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng(path, &want, &w, &h)) << "missing fixture " << path;
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 320);
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 320; ++x) {
      const size_t k = static_cast<size_t>(y) * 320 + x;
      if (picMain.Pixels[k] == want[k]) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  if (differing > 0) {
    const std::string actual = std::string(kTestBinaryDir) + "/golden-" + name + ".png";
    WritePng(actual, picMain.Pixels, 320, 320);
    ADD_FAILURE() << name << ": " << differing << " pixels differ, the first at (" << firstX << ", "
                  << firstY << "); this frame is in " << actual;
  }
}

TEST(GoldenFrames, EveryScene) {
  ResetAllState();
  InitRenderSurfaces();
  scenesSeen.clear();
  ForEachScene(CompareFrame);
  EXPECT_EQ(scenesSeen.size(), 30u);
  ResetAllState();
}

}  // namespace
