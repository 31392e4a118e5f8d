// Personal bests: every game that reached the goal, one line each in
// $XDG_DATA_HOME/tazu/bests, and the tables `tazu --scores` prints.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GameResult {
  std::string date;  // local "YYYY-MM-DD HH:MM:SS"
  int16_t difficulty = 0, score = 0, seconds = 0;
  uint32_t seed = 0;
  bool chosenSeed = false;      // played on --seed: listed, never a best
  bool setBest = false;         // beat the best score or time of its day; its recording stays
  std::string recording = "-";  // file name in the recordings folder, or "-"
};

constexpr int kBestsVersion = 1;
// Games kept in the file; the ones that set a best stay whatever their age.
constexpr size_t kGamesKept = 1000;

enum class BestsStatus { Good, Damaged, Future };
// Every line that reads is kept: a damaged line costs only itself. Line
// ends may be CRLF.
struct ParsedBests {
  BestsStatus status = BestsStatus::Good;
  std::vector<GameResult> games;  // what could be read, in file order
  int badLine = 0;                // the first line that could not be read
  int badLines = 0;               // how many could not
  std::string why;                // the first one's fault, with the games around it
};
ParsedBests ParseBests(std::string_view text);
std::string FormatBests(const std::vector<GameResult>& games);

std::string BestsPath();  // empty when there is no data folder

// Reads the bests file for showing; a bad file gives one line on stderr
// and what could be read of it.
std::vector<GameResult> ReadBests();

// Reads the bests without a word; false when the file is there but cannot
// be used whole, so nothing may be decided from it.
bool ReadBestsWhole(std::vector<GameResult>* games);

// Adds one result under the lock, marking it setBest when it beats the
// best score or time of its difficulty. A file that cannot be read is moved
// aside first. False (with one line on stderr, and saving off) when it
// could not be saved.
bool SaveResult(GameResult* result);

// The bests as two copies of the game left them, each from its own copy
// of the same file (base): ours's games that base lacks, after all of
// theirs, the oldest dropped as a save drops them. Theirs unusable as a
// whole gives ours. For the page, whose tabs each keep a copy of the
// player's files and write them back to the browser's storage.
std::string MergeBests(std::string_view base, std::string_view ours, std::string_view theirs);

// Whether this result would beat the games before it.
bool BeatsBests(const std::vector<GameResult>& games, const GameResult& result);

// `tazu --scores` and `tazu --scores --json`. lastRecording names the
// newest kept recording (empty when there is none).
std::string ScoresTable(const std::vector<GameResult>& games, const std::string& lastRecording);
std::string ScoresJson(const std::vector<GameResult>& games, const std::string& lastRecording);
