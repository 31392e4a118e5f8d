// What the game keeps, in process, in a temporary HOME: every game's own
// recording replays to the picture and state at its goal, the bests hold
// every goal with the right best marks, the recordings folder keeps the
// last 20 and the best ones; settings lines and the --scores table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "keep/bests.h"
#include "keep/files.h"
#include "keep/record.h"
#include "keep/recordings.h"
#include "keep/settings.h"
#include "platform/keys.h"
#include "platform/video.h"
#include "platform/window.h"
#include "runner/script.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

namespace fs = std::filesystem;

// A temporary home with the XDG folders in it, for one test.
class TempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tazu-keep.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home = pattern;
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
      const char* old = std::getenv(v);
      saved[v] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", "", 1);  // empty: the default under HOME
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_STATE_HOME", "relative/state", 1);  // relative: the default too
    SetSaving(true);
  }
  void TearDown() override {
    StopRecording();
    SetSaving(true);
    for (const auto& [name, value] : saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    fs::remove_all(home);
  }
  std::string home;
  std::map<std::string, std::optional<std::string>> saved;
};

struct Seen {
  std::vector<Color> image;
  int16_t score = 0, seconds = 0, difficulty = 0;
  std::string caption;
};

Seen Now() {
  return {WindowImage(), mdlTazu.Score, mdlTazu.ElapsedSeconds, mdlTazu.Difficulty, Caption()};
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

GameHandlers handlers;

void Press(int16_t key, int16_t shift, int ticks) {
  harness::PressThrough(handlers, key, shift, ticks);
}

// Walks the route to the goal through the recorded handlers.
void PlayToGoal() {
  for (int moves = 0; moves < 2000 && mdlTazu.GoalShown == kFalse; ++moves) {
    const std::string& route = mdlMake.SolutionPath;
    int16_t key = 0, shift = 0;
    if (mdlTazu.PlayerCell.floor == 3) {
      key = mdlTazu.TrapHoleLevel == 0 ? vbKeyUp : vbKeyDown;
      shift = 1;
    } else {
      ASSERT_FALSE(route.empty());
      harness::KeyForDigit(route[0], &key, &shift);
    }
    Press(key, shift, 9);
  }
  ASSERT_NE(mdlTazu.GoalShown, kFalse);
}

TEST_F(TempHome, EveryGameKeptReplaysToItsGoalAndTheFolderStaysSmall) {
  handlers = GameHandlers{KeyDown, KeyUp, Timer};
  std::string error;
  ASSERT_TRUE(OpenGame(&error)) << error;
  KeepGames("test", &handlers);
  EXPECT_EQ(RecordingsFolder(), home + "/.local/state/tazu/recordings");

  // 26 games: every third given up on, the rest won, over all three
  // difficulties; the clock moves between them.
  std::map<std::string, Seen> atGoal;  // by recording
  const int kGames = 26;
  for (int g = 0; g < kGames; ++g) {
    handlers.Tick();  // the title
    if (g % 4 == 1) Press(vbKeyRight, 0, 1);
    if (g % 4 == 3) Press(vbKeyLeft, 0, 1);
    Press(vbKeySpace, 0, 2);
    if (g % 3 == 2) {
      Press(vbKeyUp, 0, 9);
      Press(vbKeyEscape, 0, 1);
      continue;
    }
    PlayToGoal();
    if (HasFatalFailure()) return;
    handlers.Tick();
    const std::vector<std::string> names = KeptRecordings();
    ASSERT_FALSE(names.empty());
    atGoal[names.back()] = Now();
    Press(vbKeySpace, 0, 1);
  }
  StopRecording();

  // The bests: every goal, in order, each naming its own recording.
  const std::vector<GameResult> games = ReadBests();
  ASSERT_EQ(games.size(), atGoal.size());
  std::vector<GameResult> before;
  for (const GameResult& r : games) {
    ASSERT_EQ(atGoal.count(r.recording), 1u) << r.recording;
    const Seen& s = atGoal[r.recording];
    EXPECT_EQ(r.score, s.score);
    EXPECT_EQ(r.seconds, s.seconds);
    EXPECT_EQ(r.difficulty, s.difficulty);
    EXPECT_FALSE(r.chosenSeed);
    EXPECT_EQ(r.setBest, BeatsBests(before, r)) << r.recording;
    before.push_back(r);
  }

  // The folder: the last 20 games and every one that set a best.
  const std::vector<std::string> kept = KeptRecordings();
  size_t bestsOutside = 0;
  for (const GameResult& r : games) {
    const bool there = std::find(kept.begin(), kept.end(), r.recording) != kept.end();
    if (r.setBest) {
      EXPECT_TRUE(there) << r.recording << " set a best";
    }
    if (r.setBest && there && kept.end() - std::find(kept.begin(), kept.end(), r.recording) > 20)
      ++bestsOutside;
  }
  EXPECT_EQ(kept.size(), 20 + bestsOutside);

  // Each kept recording of a won game replays to its goal: the file up to
  // the Space that left the goal.
  int replayed = 0;
  for (const std::string& name : kept) {
    if (atGoal.count(name) == 0) continue;
    std::string text = Slurp(RecordingsFolder() + "/" + name);
    text = text.substr(0, text.rfind("down 32 0"));
    std::istringstream in(text);
    std::ostringstream out, err;
    ASSERT_EQ(RunScript(in, out, err), 0) << name << ": " << err.str();
    const Seen now = Now(), &want = atGoal[name];
    EXPECT_EQ(now.score, want.score) << name;
    EXPECT_EQ(now.seconds, want.seconds) << name;
    EXPECT_EQ(now.caption, want.caption) << name;
    EXPECT_TRUE(now.image == want.image) << name << ": the pictures differ";
    ++replayed;
  }
  EXPECT_GE(replayed, 10);
}

// Pruning leaves the file another running copy is still writing.
TEST_F(TempHome, PruningLeavesAnotherCopysGameInPlay) {
  const std::string dir = RecordingsFolder();
  fs::create_directories(dir);
  const auto make = [&dir](int n, long pid) {
    char name[64];
    std::snprintf(name, sizeof name, "20260101-1000%02d-%ld-000001.tazu", n, pid);
    std::ofstream(dir + "/" + name) << "# tazu test recording\n";
    return std::string(name);
  };
  const std::string running = make(0, static_cast<long>(getppid()));  // alive, just written
  const std::string gone = make(1, 999999999L);                       // no such process
  for (int n = 2; n < 24; ++n) make(n, 999999999L);
  PruneRecordings();
  std::vector<std::string> kept = KeptRecordings();
  EXPECT_EQ(kept.size(), 21u);
  EXPECT_EQ(kept.front(), running);
  // Once it has not been written for a while, it is an old game like any other.
  fs::last_write_time(dir + "/" + running,
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  PruneRecordings();
  kept = KeptRecordings();
  EXPECT_EQ(kept.size(), 20u);
  EXPECT_NE(kept.front(), running);
}

// The title's lines wait in a hidden file, never listed; one a crashed
// copy of the game left goes when the next title file is made, one of a
// copy still running stays.
TEST_F(TempHome, TitleFilesAreNoGames) {
  const std::string dir = RecordingsFolder();
  fs::create_directories(dir);
  const std::string crashed = dir + "/.title-999999999.tazu";
  const std::string running = dir + "/.title-" + std::to_string(getppid()) + ".tazu";
  std::ofstream(crashed) << "# tazu test recording\n";
  std::ofstream(running) << "# tazu test recording\n";
  const std::string mine = TitleRecordingPath();
  EXPECT_EQ(mine, dir + "/.title-" + std::to_string(getpid()) + ".tazu");
  EXPECT_FALSE(fs::exists(crashed));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(KeptRecordings().empty());
}

// One damaged line of a bests file costs that line alone: the next save
// keeps every other game, the original is moved aside whole, and pruning
// keeps every recording any copy of the bests names, the damaged line's
// too, and every file of the player's own.
TEST_F(TempHome, DamagedBestsLineLosesNoOtherGameNorBestsRecording) {
  const std::string dir = RecordingsFolder();
  fs::create_directories(dir);
  std::vector<std::string> recs;
  for (int n = 0; n < 40; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "20260101-10%02d00-999999999-%06d.tazu", n, n);
    std::ofstream(dir + "/" + name) << "# tazu test recording\n";
    recs.emplace_back(name);
  }
  const std::vector<std::string> own = {"1st-place-hard-my-best-ever.tazu",
                                        "2025 bug report for dev.tazu", "20260101-100000-12-1.tazu",
                                        "20260101-100000.tazu"};
  for (const std::string& name : own) std::ofstream(fs::path(dir) / name) << "mine\n";
  std::string text = "tazu-bests 1\n";
  for (int n = 0; n < 12; ++n)
    text += std::string(n == 3 ? "gme" : "game") + " 2026-01-01 10:" + (n < 10 ? "0" : "") +
            std::to_string(n) + ":00 0 " + std::to_string(400 + n) + " 90 " + std::to_string(n) +
            " 0 1 " + recs[static_cast<size_t>(n)] + "\n";
  const std::string bests = home + "/data/tazu/bests";
  fs::create_directories(home + "/data/tazu");
  std::ofstream(bests, std::ios::binary) << text;

  GameResult result;
  result.date = "2026-01-02 10:00:00";
  result.seed = 99;
  ASSERT_TRUE(SaveResult(&result));
  const std::vector<GameResult> games = ReadBests();
  ASSERT_EQ(games.size(), 12u);
  for (int n = 0, at = 0; n < 12; ++n) {
    if (n == 3) continue;
    EXPECT_EQ(games[static_cast<size_t>(at++)].seed, static_cast<uint32_t>(n));
  }
  EXPECT_EQ(games.back().seed, 99u);
  size_t aside = 0;
  for (const auto& e : fs::directory_iterator(home + "/data/tazu"))
    if (e.path().filename().string().starts_with("bests.damaged-")) {
      ++aside;
      EXPECT_EQ(Slurp(e.path().string()), text);
    }
  EXPECT_EQ(aside, 1u);

  PruneRecordings();
  for (int n = 0; n < 40; ++n)
    EXPECT_EQ(fs::exists(dir + "/" + recs[static_cast<size_t>(n)]), n < 12 || n >= 20)
        << recs[static_cast<size_t>(n)];
  for (const std::string& name : own) EXPECT_TRUE(fs::exists(fs::path(dir) / name)) << name;
}

// The player's links and modes: a bests file linked elsewhere is written
// where the link points, and the link stays; a read-only one is left as it
// is, with one line.
TEST_F(TempHome, SavingThroughALinkAndIntoAReadOnlyFile) {
  const std::string dir = home + "/data/tazu", bests = dir + "/bests";
  fs::create_directories(dir);
  fs::create_directories(home + "/elsewhere");
  const std::string real = home + "/elsewhere/my-bests";
  std::ofstream(real) << "tazu-bests 1\ngame 2026-01-01 10:00:00 0 400 90 1 0 1 -\n";
  fs::permissions(real, fs::perms(0640));
  fs::create_symlink(real, bests);
  GameResult r;
  r.date = "2026-01-02 10:00:00";
  r.seed = 2;
  ASSERT_TRUE(SaveResult(&r));
  EXPECT_TRUE(fs::is_symlink(bests));
  EXPECT_EQ(ReadBests().size(), 2u);
  EXPECT_NE(Slurp(real).find(" 2 0 "), std::string::npos) << Slurp(real);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0640));

  fs::remove(bests);
  fs::copy_file(real, bests);
  fs::permissions(bests, fs::perms(0444));
  const std::string before = Slurp(bests);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveResult(&r));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tazu: cannot save the score: " + bests +
                " is read-only; it is left as it is; nothing more is saved this run\n");
  EXPECT_EQ(Slurp(bests), before);
}

// A recordings folder that cannot be had (a file or a link to nothing in
// its place) stops the recordings, with one line that says which, and
// never the bests.
TEST_F(TempHome, ABrokenRecordingsFolderStopsRecordingsNotBests) {
  const std::string dir = RecordingsFolder();
  fs::create_directories(fs::path(dir).parent_path());
  for (const bool link : {false, true}) {
    SetSaving(true);
    fs::remove_all(dir);
    if (link) fs::create_symlink(home + "/gone", dir);
    else std::ofstream(dir) << "a file\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(NewRecordingPath(), "");
    EXPECT_EQ(NewRecordingPath(), "");  // said once
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tazu: cannot keep the recording: cannot make the folder " + dir +
                  (link ? ": a link to nothing is in its place" : ": a file is in its place") +
                  "; no more recordings are kept this run (the bests are)\n");
    GameResult r;
    r.date = "2026-01-02 10:00:00";
    EXPECT_TRUE(SaveResult(&r));
  }
  EXPECT_EQ(ReadBests().size(), 2u);
}

// The last game is the recording written last, not the one whose name
// says the latest time: after the clock is put back, the games played since
// come after one named (and written) "in the future".
TEST_F(TempHome, TheLastGameByItsOwnTimeNotItsName) {
  const std::string dir = RecordingsFolder();
  fs::create_directories(dir);
  const auto make = [&dir](const std::string& name, std::chrono::seconds age) {
    std::ofstream(fs::path(dir) / name) << "# tazu test recording\n";
    fs::last_write_time(fs::path(dir) / name, fs::file_time_type::clock::now() - age);
  };
  make("20300101-100000-999999999-000001.tazu", -std::chrono::hours(24));  // the clock was ahead
  make("20260101-100000-999999999-000001.tazu", std::chrono::seconds(60));
  make("20250101-100000-999999999-000001.tazu", std::chrono::seconds(5));
  EXPECT_EQ(LastKeptRecording(), "20250101-100000-999999999-000001.tazu");
  // Written this moment, in the second the file system's finer clock has
  // reached and time() not yet.
  make("20240101-100000-999999999-000001.tazu", -std::chrono::seconds(1));  // played last
  EXPECT_EQ(LastKeptRecording(), "20240101-100000-999999999-000001.tazu");
  const std::vector<std::string> want = {
      "20300101-100000-999999999-000001.tazu", "20260101-100000-999999999-000001.tazu",
      "20250101-100000-999999999-000001.tazu", "20240101-100000-999999999-000001.tazu"};
  EXPECT_EQ(KeptByWriting(), want);
}

// Bests lines as another system may leave them.
TEST(Bests, CrlfLineEndsRead) {
  const ParsedBests p = ParseBests(
      "tazu-bests 1\r\n# a comment\r\ngame 2026-01-01 10:00:00 0 400 100 11 0 1 a.tazu\r\n");
  EXPECT_EQ(p.status, BestsStatus::Good) << p.why;
  ASSERT_EQ(p.games.size(), 1u);
  EXPECT_EQ(p.games[0].recording, "a.tazu");
}

TEST_F(TempHome, NoSaveWritesNothing) {
  SetSaving(false);
  handlers = GameHandlers{KeyDown, KeyUp, Timer};
  std::string error;
  ASSERT_TRUE(OpenGame(&error)) << error;
  KeepGames("test", &handlers);
  LoadSettings(ReadConf(), true);
  handlers.Tick();
  Press(vbKeySpace, 0, 2);
  PlayToGoal();
  Press(vbKeySpace, 0, 1);
  StopRecording();
  SaveWindowState({640, 800, false});
  EXPECT_TRUE(fs::is_empty(home));
}

// Names and words in any case, one rule for settings and keys; a setting
// given twice keeps its first good line and says so, as a key does.
TEST(Settings, OneRuleForNamesAndDuplicates) {
  const struct {
    std::string text;
    int scale;
    bool fullscreen;
    std::string lang;
    std::vector<std::string> messages;
  } cases[] = {
      {"\xEF\xBB\xBFScale = 2\r\nFULLSCREEN = YES\r\nLang = EN\n", 2, true, "en", {}},
      {"scale = AUTO\nfullscreen = On\nup = w\nPAD-CONFIRM = EAST\n", 0, true, "ja", {}},
      {"scale = 2\nscale = 3\nlang = en\nlang = ja\n",
       2,
       false,
       "en",
       {"c:2: scale is set on line 1 already", "c:4: lang is set on line 3 already"}},
      {"scale = 0\nscale = 4\n",
       4,
       false,
       "ja",
       {"c:1: scale is auto or a whole number from 1 to 16, not '0'"}},
  };
  for (const auto& c : cases) {
    ConfFile conf = ParseConf(c.text);
    conf.path = "c";
    std::vector<std::string> messages;
    const Settings s = SettingsFrom(conf, &messages);
    EXPECT_EQ(s.scale, c.scale) << c.text;
    EXPECT_EQ(s.fullscreen, c.fullscreen) << c.text;
    EXPECT_EQ(s.lang, c.lang) << c.text;
    EXPECT_EQ(messages, c.messages) << c.text;
  }
}

// The window's state as hostile files: each gives one line, is moved aside
// when it is a file the game could move, and the window opens as new.
TEST_F(TempHome, WindowStateFilesThatCannotBeUsed) {
  const std::string dir = home + "/.local/state/tazu", path = dir + "/window";
  const struct {
    const char* name;
    std::string why;  // in the line
    bool moved;
  } cases[] = {
      {"fifo", "not a plain file", true},
      {"device", "not a plain file", true},
      {"folder", "a folder, not a file", true},
      {"huge", "larger than 4096 bytes", true},
      {"binary", "damaged", true},
      {"cut", "damaged", true},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string name = c.name;
    if (name == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    if (name == "device") fs::create_symlink("/dev/zero", path);
    if (name == "folder") fs::create_directory(path);
    if (name == "huge") std::ofstream(path) << std::string(5000, '#');
    if (name == "binary") {
      static constexpr char kBinary[] = "version = 1\n\0\x89PNG\n";
      std::ofstream(path) << std::string(kBinary, sizeof kBinary - 1);
    }
    if (name == "cut") std::ofstream(path) << "version = 1\nwidth = 64";
    testing::internal::CaptureStderr();
    const WindowPlace w = LoadWindowState(true);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.width, 0) << name;
    EXPECT_EQ(said.substr(0, said.find(" (")), "tazu: cannot use " + path) << name;
    EXPECT_NE(said.find("(" + c.why + ")"), std::string::npos) << name << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(fs::exists(fs::symlink_status(path)), !c.moved) << name;
  }
  // CRLF line ends read as LF.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(path) << "version = 1\r\nwidth = 640\r\nheight = 800\r\nfullscreen = no\r\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadWindowState(true).width, 640);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Settings, FileLinesAndTheCommandLine) {
  const ConfFile conf = ParseConf(
      "scale = 3\nfullscreen = yes   # comment\nlang = fr\nsave = no\nUp = Up, W, pad:dpup\n"
      "Escape = nonsense is the bindings' own business\ncolour = red\nscale\n");
  ConfFile named = conf;
  named.path = "/x/tazu.conf";
  std::vector<std::string> messages;
  const Settings s = SettingsFrom(named, &messages);
  EXPECT_EQ(s.scale, 3);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.lang, "ja");  // its bad line keeps the default
  EXPECT_FALSE(s.langGiven);
  EXPECT_FALSE(s.save);
  const std::vector<std::string> want = {
      "/x/tazu.conf:8: not a \"name = value\" line: scale",
      "/x/tazu.conf:3: lang is ja or en, not 'fr'",
      "/x/tazu.conf:7: unknown setting 'colour'",
  };
  EXPECT_EQ(messages, want);

  SettingOptions options;
  options.scale = 0;
  options.lang = "en";
  const Settings o = WithOptions(s, options);
  EXPECT_EQ(o.scale, 0);
  EXPECT_TRUE(o.scaleGiven);
  EXPECT_EQ(o.lang, "en");
  EXPECT_TRUE(o.fullscreen);

  // The default file reads back as the defaults, with nothing to report.
  messages.clear();
  const Settings d = SettingsFrom(ParseConf(DefaultConfText()), &messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(d.scale, 0);
  EXPECT_FALSE(d.fullscreen);
  EXPECT_TRUE(d.save);
}

TEST(Bests, TheScoresTable) {
  std::vector<GameResult> games;
  const auto add = [&games](const char* date, int16_t d, int16_t score, int16_t secs, uint32_t seed,
                            bool chosen) {
    GameResult r;
    r.date = date;
    r.difficulty = d;
    r.score = score;
    r.seconds = secs;
    r.seed = seed;
    r.chosenSeed = chosen;
    r.setBest = BeatsBests(games, r);
    games.push_back(r);
  };
  add("2026-01-01 10:00:00", 0, 400, 100, 11, false);
  add("2026-01-02 10:00:00", 0, 380, 90, 12, false);
  add("2026-01-03 10:00:00", 0, 900, 5, 1, true);  // a chosen seed: never a best
  add("2026-01-04 10:00:00", 2, -50, 2000, 13, false);
  EXPECT_TRUE(games[0].setBest);
  EXPECT_TRUE(games[1].setBest);  // the best time
  EXPECT_FALSE(games[2].setBest);
  EXPECT_EQ(ScoresTable(games, "/r/last.tazu"),
            "Personal bests (games on a chosen --seed do not count)\n"
            "  Difficulty  Best score  Date                 Best time  Date\n"
            "  Easy               400  2026-01-01 10:00:00       90 s  2026-01-02 10:00:00\n"
            "  Normal               -  -                            -  -\n"
            "  Hard               -50  2026-01-04 10:00:00     2000 s  2026-01-04 10:00:00\n"
            "\n"
            "Last games (newest first)\n"
            "  Date                 Difficulty  Score    Time  Seed\n"
            "  2026-01-04 10:00:00  Hard          -50  2000 s  13\n"
            "  2026-01-03 10:00:00  Easy          900     5 s  1 (chosen)\n"
            "  2026-01-02 10:00:00  Easy          380    90 s  12\n"
            "  2026-01-01 10:00:00  Easy          400   100 s  11\n"
            "\n"
            "Last game's recording: /r/last.tazu\n");
  // What is written reads back the same.
  const ParsedBests back = ParseBests(FormatBests(games));
  ASSERT_EQ(back.status, BestsStatus::Good);
  ASSERT_EQ(back.games.size(), games.size());
  EXPECT_EQ(FormatBests(back.games), FormatBests(games));
  const std::string json = ScoresJson(games, "");
  EXPECT_NE(
      json.find(
          "{\"difficulty\": \"Easy\", \"score\": 400, \"score_date\": \"2026-01-01 10:00:00\", "
          "\"seconds\": 90, \"seconds_date\": \"2026-01-02 10:00:00\"}"),
      std::string::npos)
      << json;
  EXPECT_NE(json.find("\"last_recording\": null"), std::string::npos);
}

// Lines a bests file must not hold; each makes the file one to move aside.
TEST(Bests, LinesThatAreNotGames) {
  const std::string head = "tazu-bests 1\n";
  const std::string good = "game 2026-01-01 10:00:00 0 400 100 11 0 1 a.tazu\n";
  const struct {
    std::string text;
    BestsStatus status;
    int line;
  } cases[] = {
      {head + good, BestsStatus::Good, 0},
      {head + "game 2026-01-01 10:00:00 3 400 100 11 0 1 a.tazu\n", BestsStatus::Damaged, 2},
      {head + "game 2026-01-01 10:00:00 0 40000 100 11 0 1 a.tazu\n", BestsStatus::Damaged, 2},
      {head + "game 2026-01-01 10:00:00 0 400 -1 11 0 1 a.tazu\n", BestsStatus::Damaged, 2},
      {head + "game 2026-01-01 10:00:00 0 400 100 11 0 1 ../../etc/passwd\n", BestsStatus::Damaged,
       2},
      {head + "game 2026-01-01 10:00:00 0 400 100 11 2 1 a.tazu\n", BestsStatus::Damaged, 2},
      {head + "game 2026-1-01 10:00:00 0 400 100 11 0 1 a.tazu\n", BestsStatus::Damaged, 2},
      {head + good + "game 2026-01-01 10:00:00 0 400 100 11 0 1 a.tazu extra\n",
       BestsStatus::Damaged, 3},
      {head + good.substr(0, good.size() - 1), BestsStatus::Damaged, 2},
      {"tazu-bests 0\n", BestsStatus::Damaged, 1},
      {"tazu-bests 7\n" + good, BestsStatus::Future, 1},
  };
  for (const auto& c : cases) {
    const ParsedBests p = ParseBests(c.text);
    EXPECT_EQ(p.status, c.status) << c.text;
    EXPECT_EQ(p.badLine, c.line) << c.text;
  }
}

// Two tabs of the page, each from its own copy of the same bests: what one
// wrote back meets what the other left in the browser's storage.
TEST(Bests, TwoCopiesMerged) {
  const std::string head = FormatBests({});
  const auto game = [](int n) {
    return "game 2026-01-0" + std::to_string(n) + " 10:00:00 0 " + std::to_string(400 + n) +
           " 100 11 0 0 -\n";
  };
  const std::string a = game(1), b = game(2), c = game(3), d = game(4);
  const struct {
    std::string base, ours, theirs, merged;
  } cases[] = {
      // Each added one game to the same file: theirs, then ours.
      {head + a, head + a + b, head + a + c, head + a + c + b},
      // From no file at all.
      {"", head + b, head + c, head + c + b},
      // Ours added nothing: theirs as it is.
      {head + a, head + a, head + a + c, head + a + c},
      // Merged once already: nothing twice.
      {head + a, head + a + c + b, head + a + c + b, head + a + c + b},
      // Theirs changed twice, ours added two.
      {head + a, head + a + b + d, head + a + c + c, head + a + c + c + b + d},
      // Theirs unusable: ours stays.
      {head + a, head + a + b, "tazu-bests 7\n" + c, head + a + b},
      {head + a, head + a + b, head + "game cut", head + a + b},
  };
  for (const auto& t : cases) EXPECT_EQ(MergeBests(t.base, t.ours, t.theirs), t.merged) << t.ours;
  // The oldest go as a save drops them, the games that set a best stay.
  std::string many = head;
  for (size_t i = 0; i < kGamesKept; ++i) many += game(1);
  const std::string best = "game 2026-01-05 10:00:00 0 999 100 11 0 1 -\n";
  const ParsedBests kept = ParseBests(MergeBests(head, head + best, many));
  ASSERT_EQ(kept.status, BestsStatus::Good);
  EXPECT_EQ(kept.games.size(), kGamesKept);
  EXPECT_EQ(kept.games.back().score, 999);
}

}  // namespace
