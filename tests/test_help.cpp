// The help card through the scenario runner, which takes keys as the window
// does: F1 shows it, the game sees no key and runs no tick meanwhile, the
// clock counts the pause as one stall, F1 or Escape hides it; Ctrl+Q ends.
// Its pages are golden frames (TAZU_UPDATE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dirs.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/video.h"
#include "platform/window.h"
#include "runner/script.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Script(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream out, err;
  const int status = RunScript(in, out, err);
  return {status, out.str(), err.str()};
}

// The state lines that name a field, without the clock's own LastSecond.
std::string Field(const std::string& state, const std::string& name) {
  const size_t at = state.find("\n" + name + "=");
  if (at == std::string::npos) return "?";
  const size_t from = at + name.size() + 2;
  return state.substr(from, state.find('\n', from) - from);
}

const std::string kGame = "seed 5\nsecond 10\ntick\npress Space\ntick 3\ndown Up\ntick 2\n";

TEST(HelpCard, KeysAndTicksMeanwhileChangeNothing) {
  // The same game state with and without a card full of keys in between;
  // the held Up is let go as the card opens, as it is by its own release.
  const std::string meanwhile =
      "down F1\nup F1\npress Space\npress Space 1\npress Left\npress Right\npress Up 1\n"
      "down Down\ntick 100\nup Down\npress Esc\n";
  const Outcome plain = Script(kGame + "up Up\nstate\ntick 10\nstate\n");
  const Outcome carded = Script(kGame + meanwhile + "state\ntick 10\nstate\n");
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(carded.status, 0) << carded.err;
  EXPECT_EQ(plain.out, carded.out);
}

TEST(HelpCard, ThePauseCountsOneSecondAtMost) {
  // 250 ticks are ten seconds of the runner's clock; the card is up for all.
  const Outcome run = Script(
      "seed 5\ntick\npress Space\ntick 5\nstate\npress F1\ntick 250\npress F1\ntick\nstate\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const size_t second = run.out.find("EndCell=", 1);
  const std::string before = run.out.substr(0, second), after = run.out.substr(second);
  EXPECT_EQ(std::stoi(Field("\n" + after, "ElapsedSeconds")),
            std::stoi(Field("\n" + before, "ElapsedSeconds")) + 1);
}

TEST(HelpCard, F1OrEscapeHidesIt) {
  for (const std::string hide : {"press F1\n", "press Esc\n"}) {
    const Outcome run = Script("tick\npress F1\n" + hide + "press Space\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(Field("\n" + run.out, "Playing"), "-1") << hide;  // Space reached the game
  }
}

TEST(HelpCard, CtrlQEndsTheRun) {
  const Outcome run = Script("tick\ndown 81 2\nstate\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");                                     // nothing after it ran
  EXPECT_EQ(Script("press F1\ndown 81 3\nstate\n").out, "");  // from the card too
}

const std::string kGoldenDir = std::string(kTestSourceDir) + "/tests/golden/";

// The folder of this system's own card frames: where the system names its
// folders as Windows does, or a web page names none, a page that differs
// (the window's keys, where the bindings live) has a frame of its own.
std::string OwnGoldenDir() {
  switch (UserFolderNames()) {
    case FolderNames::Windows: return kGoldenDir + "windows/";
    case FolderNames::Browser: return kGoldenDir + "web/";
    case FolderNames::Xdg: break;
  }
  return {};
}

// A page's golden frame: this system's own where it has one.
std::string CardGolden(const std::string& lang, int page) {
  const std::string name = "card-" + lang + "-" + std::to_string(page) + ".png";
  const std::string own = OwnGoldenDir();
  if (!own.empty() && fs::exists(own + name)) return own + name;
  return kGoldenDir + name;
}

// Each page of the card in each language against its golden frame.
TEST(HelpCard, Pages) {
  const char* update = std::getenv("TAZU_UPDATE_GOLDEN");
  const bool updating = update != nullptr && std::string(update) == "1";
  for (const std::string lang : {"ja", "en"}) {
    for (int page = 1; page <= static_cast<int>(CardPages().size()); ++page) {
      const std::string name = "card-" + lang + "-" + std::to_string(page);
      const fs::path shot = fs::path(kTestBinaryDir) / (name + ".png");
      std::string script = "lang " + lang + "\ntick\npress F1\n";
      for (int k = 1; k < page; ++k) script += "press Right\n";
      script += "shot " + shot.string() + "\n";
      const Outcome run = Script(script);
      ASSERT_EQ(run.status, 0) << run.err;
      const std::string own = OwnGoldenDir();
      if (updating && !own.empty()) {
        // Only a page that differs from the common frame gets its own.
        std::vector<Color> common, now;
        int cw = 0, ch = 0;
        const bool same = ReadPng(kGoldenDir + name + ".png", &common, &cw, &ch) &&
                          ReadPng(shot.string(), &now, &cw, &ch) && common == now;
        if (!same) {
          fs::create_directories(own);
          fs::copy_file(shot, own + name + ".png", fs::copy_options::overwrite_existing);
        }
      } else if (updating) {
        fs::copy_file(shot, kGoldenDir + name + ".png", fs::copy_options::overwrite_existing);
      }
      std::vector<Color> want, got;
      int w = 0, h = 0;
      ASSERT_TRUE(ReadPng(CardGolden(lang, page), &want, &w, &h)) << "missing " << name;
      ASSERT_TRUE(ReadPng(shot.string(), &got, &w, &h));
      EXPECT_TRUE(want == got) << name << " differs; the frame is in " << shot;
    }
  }
}

// The pages turn round: Left on the first is the last, Right on the last
// the first.
TEST(HelpCard, PagesTurnRound) {
  const int pages = static_cast<int>(CardPages().size());
  ASSERT_GE(pages, 2);
  std::string round;
  for (int k = 0; k < pages; ++k) round += "press Right\n";
  const struct {
    std::string keys;
    int page;
  } turns[] = {{"press Left\n", pages}, {round, 1}, {"press Left\n" + round, pages}};
  for (const auto& turn : turns) {
    const fs::path shot = fs::path(kTestBinaryDir) / "card-turned.png";
    const Outcome run = Script("tick\npress F1\n" + turn.keys + "shot " + shot.string() + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Color> want, got;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(CardGolden("ja", turn.page), &want, &w, &h));
    ASSERT_TRUE(ReadPng(shot.string(), &got, &w, &h));
    EXPECT_TRUE(want == got) << turn.keys << "is not page " << turn.page;
  }
}

}  // namespace
