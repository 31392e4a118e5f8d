// The English game of tests/scenarios/english_game.tazu, frame by frame:
// each "# frame NAME" line of the script is a shot compared with
// tests/golden/NAME.png (TAZU_UPDATE_GOLDEN=1 writes them). Its state
// output is checked with the other scenarios.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dirs.h"
#include "platform/png.h"
#include "platform/video.h"
#include "runner/script.h"

namespace {

namespace fs = std::filesystem;

// Turns a scenario script into a set of screenshots, runs it once in this process and compares
// each picture's pixels with its stored one. The script is read line by line, with frame marks
// replaced by shot commands and other lines kept in order, so each picture is taken at the mark's
// own place in the game. The names gathered on the way then drive the comparison.
TEST(EnglishGame, Frames) {
  const fs::path source = fs::path(kTestSourceDir) / "tests";
  const fs::path shots = fs::path(kTestBinaryDir) / "english-frames";
  fs::create_directories(shots);
  std::ifstream file(source / "scenarios" / "english_game.tazu");
  ASSERT_TRUE(file) << "no english_game.tazu";
  std::string script, line;
  std::vector<std::string> frames;
  const std::string mark = "# frame ";
  while (std::getline(file, line)) {
    if (line.rfind(mark, 0) == 0) {
      frames.push_back(line.substr(mark.size()));
      // A line "# frame title" becomes "shot", a space and the path of title.png in the build
      // folder.
      line = "shot " + (shots / (frames.back() + ".png")).string();
    }
    script += line + "\n";
  }
  // Without a minimum, a script that had lost its marks would pass with nothing compared.
  ASSERT_GE(frames.size(), 8u);
  std::istringstream in(script);
  std::ostringstream out, err;
  ASSERT_EQ(RunScript(in, out, err), 0) << err.str();
  const char* update = std::getenv("TAZU_UPDATE_GOLDEN");
  const bool updating = update != nullptr && std::string(update) == "1";
  for (const std::string& name : frames) {
    const fs::path shot = shots / (name + ".png"), golden = source / "golden" / (name + ".png");
    // The copy comes before the reads below, so an updating run finds a golden picture even for a
    // new frame.
    if (updating) fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    std::vector<Color> want, got;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(golden.string(), &want, &w, &h)) << "missing " << golden;
    ASSERT_TRUE(ReadPng(shot.string(), &got, &w, &h)) << shot;
    EXPECT_TRUE(want == got) << name << " differs; the frame is in " << shot;
  }
}

}  // namespace
