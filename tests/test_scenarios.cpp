// Every tests/scenarios/*.tazu runs through the scenario runner in-process;
// its output must match the *.out beside it. TAZU_UPDATE_GOLDEN=1 rewrites
// the *.out files instead (check the new output by hand before committing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dirs.h"
#include "platform/clock.h"
#include "runner/script.h"

namespace {

namespace fs = std::filesystem;

fs::path ScenarioDir() { return fs::path(kTestSourceDir) / "tests" / "scenarios"; }

// GoogleTest calls this while registering the tests, so a new .tazu file becomes a test without a
// change here. Directory order is unspecified; sorting keeps the test order steady.
std::vector<std::string> ScenarioNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ScenarioDir()))
    if (entry.path().extension() == ".tazu") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Output, then the exit status and whatever went to the error stream.
std::string RunText(const std::string& script) {
  // The script's output comes first, so a result that starts with exit= shows that nothing was
  // printed. The ScriptRunner tests rely on this.
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = RunScript(in, out, err);
  return out.str() + "exit=" + std::to_string(status) + "\n" + err.str();
}

// Binary mode keeps line endings as they are. A file that can't be opened reads as an empty
// string, which is why MatchesGolden checks separately that the golden file exists.
std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class Scenario : public testing::TestWithParam<std::string> {};

TEST_P(Scenario, MatchesGolden) {
  const fs::path script = ScenarioDir() / (GetParam() + ".tazu");
  const fs::path golden = ScenarioDir() / (GetParam() + ".out");
  const std::string actual = RunText(ReadAll(script));
  const char* update = std::getenv("TAZU_UPDATE_GOLDEN");
  // The value has to be exactly 1. The skip leaves the test before the comparison, so a rewrite
  // isn't reported as a pass.
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary) << actual;
    GTEST_SKIP() << "rewrote " << golden;
  }
  ASSERT_TRUE(fs::exists(golden)) << "no golden output; run with TAZU_UPDATE_GOLDEN=1";
  EXPECT_EQ(actual, ReadAll(golden));
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, testing::ValuesIn(ScenarioNames()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           // GoogleTest names allow letters, digits and underscores, so dashes are
                           // replaced. Two scripts that differ only in - and _ would clash.
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Each bad line stops the run with status 2, names the line, and nothing
// after it runs (the trailing state would print).
TEST(ScriptRunner, BadLinesStopTheRun) {
  // No game is started here, so the Maze, Contents and PlayerCell lines fail even with ordinary
  // numbers. Others sit just past a limit: 4294967296 is one above uint32_t and 32768 one above
  // int16_t.
  const std::vector<std::string> bad = {
      "frobnicate",
      "seed -1",
      "seed 4294967296",
      "seed 12x",
      "second 60",
      "second sometimes",
      "down",
      "down Home",
      "press Up 8",
      "tick -1",
      "tick 1 2",
      "render now",
      "set",
      "set Nothing 1",
      "set Score 32768",
      "set Heading 10",
      "set Heading 360",
      "set Heading nan",
      "set Difficulty 3",
      "set SolutionPath 56",
      "set Maze 0 0 0 1",
      "set Contents 0 0 0 1",
      "set PlayerCell 0 0 0",
      "state now",
  };
  for (const std::string& line : bad) {
    const std::string result = RunText("# a comment\n\n" + line + "\nstate\n");
    // rfind with position 0 tests for a prefix. Comment and blank lines count, which makes the bad
    // line number 3.
    EXPECT_EQ(result.rfind("exit=2\ntazu-script: line 3: ", 0), 0u) << line << "\n" << result;
    EXPECT_NE(result.find(": " + line + "\n"), std::string::npos) << result;
  }
}

TEST(ScriptRunner, RangeChecksOnceAGameExists) {
  // The game is 10 cells wide, so column or row 10 is just outside. Maze values 1 on floor 0, 2 in
  // column 0 and 4 in row 0 would open the outer boundary, and 8 is past the three bits.
  const std::vector<std::string> bad = {
      "set Maze 0 10 0 0",     "set Maze 0 0 0 1",      "set Maze 1 0 3 2",
      "set Maze 1 3 0 4",      "set Maze 1 1 1 8",      "set Contents 3 0 0 0",
      "set Contents 0 0 0 15", "set PlayerCell 4 0 0",  "set PlayerCell 0 0 10",
      "set TrapHoleLevel 2",   "set TrapReturnFloor 3", "set ElapsedSeconds -1",
  };
  for (const std::string& line : bad) {
    const std::string result = RunText("seed 3\npress Space\n" + line + "\n");
    EXPECT_EQ(result.rfind("exit=2\ntazu-script: line 3: ", 0), 0u) << line << "\n" << result;
  }
  EXPECT_EQ(RunText("seed 3\npress Space\nset Maze 1 1 1 7\nset Contents 2 9 9 14\n"
                    "set PlayerCell 3 9 9\nset SolutionPath\n"),
            "exit=0\n");
}

TEST(ScriptRunner, ShotWritesTheWindowImage) {
  const fs::path png = fs::path(kTestBinaryDir) / "scenario-shot-test.png";
  // An image left by an earlier run would hide a failed write.
  fs::remove(png);
  EXPECT_EQ(RunText("tick\nshot " + png.string() + "\n"), "exit=0\n");
  ASSERT_TRUE(fs::exists(png));
  const std::string bytes = ReadAll(png);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  fs::remove(png);
  // A failed write gives status 1, where a bad line gives 2, and it too stops the run before the
  // state line.
  const std::string failed = RunText("shot /nonexistent-dir/x.png\nstate\n");
  EXPECT_EQ(failed.rfind("exit=1\ntazu-script: line 1: cannot write", 0), 0u) << failed;
}

// Two runs of one script in one process give the same output.
TEST(ScriptRunner, RunsRepeatInOneProcess) {
  // The game lives in globals, so the second run matches only if nothing carries over from the
  // first.
  const std::string script = "seed 9\npress Space\ndown Up\ntick 30\nup Up\nstate\nmaze\n";
  EXPECT_EQ(RunText(script), RunText(script));
  EXPECT_EQ(ClockSecond() >= 0 && ClockSecond() <= 59, true);
}

}  // namespace
