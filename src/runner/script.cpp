// The scenario runner. Every command goes through the same procedures the
// window calls; only the clock and the random seed are under its control.
#include "runner/script.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/lines.h"
#include "platform/random.h"
#include "platform/window.h"
#include "render/render.h"
#include "shell/shell.h"
#include "state/reals.h"
#include "state/state.h"

namespace {

using Fields = std::vector<std::string_view>;

// Thrown by a command that cannot run its line; carries the reason.
struct BadLine {
  // Printed after the line number and before the text of the line; RunScriptLine then returns 2.
  std::string why;
};
// Thrown when a file cannot be written.
struct Failure {
  // Reported like a BadLine, but RunScriptLine returns 1, so a caller can tell an unwritable file
  // from a bad script.
  std::string why;
};
// Thrown by Ctrl+Q, which ends the run as it closes the window.
struct Quit {};

// Counts from 0 at BeginScript. ScriptClock derives the second from it, and Tick holds it to
// mostTicks.
int64_t ticksRun = 0;
// BeginScript does not reset this, so a limit set through LimitScriptTicks holds for later runs in
// the process too.
int64_t mostTicks = kMostScriptTicks;
int fixedSecond = -1;  // -1: second auto
// The line being run, and where its notes go.
int lineNumber = 0;
// Each RunScriptLine points this at its err, and EndScript clears it, so no caller's stream is
// kept once the run is over.
std::ostream* notes = nullptr;
WindowKeys windowKeys;

// Stands in for the real clock between BeginScript and EndScript. 25 ticks make a second: 1475
// ticks give 59, and 1500 give 60, which wraps to 0. A second fixed by the script wins over the
// count.
int16_t ScriptClock() {
  if (fixedSecond >= 0) return static_cast<int16_t>(fixedSecond);
  return static_cast<int16_t>((ticksRun / 25) % 60);
}

struct Runner {
  // A reference, so the caller's stream must outlive the run, up to EndScript.
  std::ostream& out;
  // MessageBoxCount is not reset for a run, so PrintState subtracts this to count only the boxes
  // of this one.
  int boxesAtStart = 0;
  // Each state line and cell line as last printed (state lines start from
  // the record as the run began), for `state changed` and `maze changed`.
  std::map<std::string, std::string> shownState, shownCells;
  bool recording = false;  // data, never a writer of files
  bool shotSkipped = false;
};

// Prints a "key=value" or "cell F C R maze=..." line and remembers it.
void Show(Runner& run, std::map<std::string, std::string>& shown, const std::string& key,
          const std::string& line) {
  run.out << line << "\n";
  shown[key] = line;
}

// The fields are views into line, so the text must live as long as they do. RunScriptLine skips
// blank lines first, so Run can count on a first field.
Fields Split(std::string_view line) {
  Fields fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Trailing blanks leave j equal to i at the end of the line; without this test they would add
    // an empty field and upset Arity.
    if (j > i) fields.push_back(line.substr(i, j - i));
    i = j;
  }
  return fields;
}

// Reads all of s as a decimal number from lo to hi, both included, or throws BadLine.
int64_t Integer(std::string_view s, int64_t lo, int64_t hi) {
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Text left over after the digits, as in "12x", is refused, and so is a number too big for 64
  // bits.
  if (ec != std::errc{} || end != s.data() + s.size())
    throw BadLine{"not a whole number: " + std::string(s)};
  if (v < lo || v > hi)
    throw BadLine{std::string(s) + " is outside " + std::to_string(lo) + " to " +
                  std::to_string(hi)};
  return v;
}

// The cast does not check anything itself: lo and hi must lie within the range of int16_t.
int16_t Int16(std::string_view s, int64_t lo, int64_t hi) {
  return static_cast<int16_t>(Integer(s, lo, hi));
}

// Takes numbers from -limit to limit. Infinities and NaN are refused first, since a NaN would pass
// the comparison with limit.
double Real(std::string_view s, double limit) {
  double v = 0;
  if (!ReadReal(s, &v) || !std::isfinite(v)) throw BadLine{"not a number: " + std::string(s)};
  if (std::fabs(v) > limit) throw BadLine{std::string(s) + " is too large"};
  return v;
}

// Counts the values after the name in f[0]. f must not be empty, or size() - 1 would wrap round to
// a huge number.
void Arity(const Fields& f, size_t least, size_t most) {
  if (f.size() - 1 < least || f.size() - 1 > most) throw BadLine{"wrong number of values"};
}

// --- Keys and ticks ---------------------------------------------------------

int16_t KeyCode(std::string_view s) {
  static const std::map<std::string_view, int16_t> names = {
      {"Esc", vbKeyEscape},  {"Space", vbKeySpace}, {"Left", vbKeyLeft}, {"Up", vbKeyUp},
      {"Right", vbKeyRight}, {"Down", vbKeyDown},   {"F1", vbKeyF1}};
  const auto it = names.find(s);
  if (it != names.end()) return it->second;
  // Any other key goes by its number; the names above must match in case too, so "esc" ends up
  // here and is refused.
  return Int16(s, 0, 255);
}

// A key as the window takes it: its own keys (the help card, Ctrl+Q)
// first, then the game's.
void KeyEvent(int16_t code, int16_t shift, bool down) {
  GameHandlers handlers;
  handlers.KeyUp = KeyUp;
  handlers.CardKey = CardKey;
  const KeyRoute r = RouteKey(&windowKeys, handlers, code, shift, down, false);
  // Thrown before the game sees the key, and it passes through Key and Run up to RunScriptLine.
  if (r.quit) throw Quit{};
  if (!r.game) return;
  if (down) KeyDown(code, shift);
  else KeyUp(code, shift);
}

void Key(const Fields& f, bool down, bool up) {
  Arity(f, 1, 2);
  const int16_t code = KeyCode(f[1]);
  const int16_t shift =
      f.size() > 2 ? Int16(f[2], 0, vbShiftMask + vbCtrlMask + vbAltMask) : int16_t{0};
  // `press` sets both flags, so the key goes down and comes up within one line, with no tick
  // between.
  if (down) KeyEvent(code, shift, true);
  if (up) KeyEvent(code, shift, false);
}

void Tick(const Fields& f) {
  Arity(f, 0, 1);
  const int64_t n = f.size() > 1 ? Integer(f[1], 0, 10000000) : 1;
  // Checked before the loop, so a refused line runs no tick at all. With the default limit of
  // 2160000 and 2159990 ticks run, `tick 10` still runs and `tick 11` does not.
  if (n > mostTicks - ticksRun)
    throw BadLine{"the ticks come to more than " + std::to_string(mostTicks) + " in all (" +
                  std::to_string(mostTicks / (25LL * 60 * 60)) +
                  " hours of play), more than tazu runs"};
  for (int64_t i = 0; i < n; ++i) {
    // The clock runs on while the help card stands the game still.
    if (!CardShown()) Timer();
    // Counted after Timer, so the first tick of a run sees the clock at 0 ticks, and the 26th is
    // the first to see second 1.
    ++ticksRun;
  }
}

void Second(const Fields& f) {
  Arity(f, 1, 1);
  // After `second auto` the clock goes by the ticks run so far, which also counted while the
  // second was fixed; it does not go on from the fixed value.
  fixedSecond = f[1] == "auto" ? -1 : static_cast<int>(Integer(f[1], 0, 59));
}

void Lang(const Fields& f) {
  Arity(f, 1, 1);
  std::string error;
  if (!ChooseLanguage(std::string(f[1]), &error)) throw BadLine{error};
}

void Seed(const Fields& f) {
  Arity(f, 1, 1);
  // The upper limit is the largest uint32_t, so the cast loses nothing.
  SetNextSeed(static_cast<uint32_t>(Integer(f[1], 0, 4294967295LL)));
}

// --- set --------------------------------------------------------------------

Cell GridCell(const Array3<uint8_t>& grid, const Fields& f, size_t at, bool trapRoom) {
  // Reads floor, column and row from f[at] onwards, each checked against the size of the grid. The
  // grid must exist first, as the limits come from it.
  if (!grid.Allocated()) throw BadLine{"there is no maze yet"};
  // The player may also stand in the trap room, so for PlayerCell the highest floor is
  // kTrapRoomFloor rather than the last floor of the grid.
  const int64_t floors = trapRoom ? kTrapRoomFloor : grid.n0 - 1;
  Cell c;
  c.floor = Int16(f[at], 0, floors);
  c.col = Int16(f[at + 1], 0, grid.n1 - 1);
  c.row = Int16(f[at + 2], 0, grid.n2 - 1);
  return c;
}

void SetMaze(const Fields& f) {
  Arity(f, 4, 4);
  const Cell c = GridCell(mdlMake.Maze, f, 1, false);
  const auto bits = static_cast<uint8_t>(Integer(f[4], 0, kAllOpen));
  // The grid never opens outwards; CanMove relies on it.
  if (((bits & kOpenUp) && c.floor == 0) || ((bits & kOpenWest) && c.col == 0) ||
      ((bits & kOpenSouth) && c.row == 0))
    throw BadLine{"a passage out of the grid"};
  // Writes this one cell; the neighbour's side of a passage is not changed with it and needs its
  // own `set Maze` line.
  mdlMake.Maze(c.floor, c.col, c.row) = bits;
}

void SetContents(const Fields& f) {
  Arity(f, 4, 4);
  if (!mdlTazu.Contents.Allocated()) throw BadLine{"there are no contents yet"};
  const Cell c = GridCell(mdlMake.Maze, f, 1, false);
  // The cell was checked against the maze, but Contents is an array with its own size, so it is
  // checked again before the write.
  if (!mdlTazu.Contents.Contains(c.floor, c.col, c.row)) throw BadLine{"outside the contents"};
  mdlTazu.Contents(c.floor, c.col, c.row) = static_cast<int32_t>(Integer(f[4], 0, 14));
}

void SetPlayerCell(const Fields& f) {
  Arity(f, 3, 3);
  // Moves only the cell; CameraPos keeps its value until the script sets it.
  mdlTazu.PlayerCell = GridCell(mdlMake.Maze, f, 1, true);
}

void SetCameraPos(const Fields& f) {
  Arity(f, 3, 3);
  // All three numbers are read before the assignment, so a bad one leaves the old position whole.
  mdlTazu.CameraPos = WorldPoint{Real(f[1], 10000), Real(f[2], 10000), Real(f[3], 10000)};
}

void SetHeading(const Fields& f) {
  Arity(f, 1, 1);
  const double h = Real(f[1], 360);
  // 22.5 and its multiples are exact in binary, so the remainder can be compared with 0 and the
  // float below holds the same value. 360 gets past Real's limit and is refused here, with the
  // message that names the rule.
  if (h < 0 || h >= 360 || std::fmod(h, 22.5) != 0)
    throw BadLine{"a heading is a multiple of 22.5 from 0 to 337.5"};
  mdlTazu.Heading = static_cast<float>(h);
}

void SetSolutionPath(const Fields& f) {
  Arity(f, 0, 1);
  // `set SolutionPath` with no value clears the route.
  const std::string path = f.size() > 1 ? std::string(f[1]) : std::string();
  for (char d : path)
    if (!IsDirection(DigitDir(d))) throw BadLine{"a route holds only the digits 0 to 5"};
  mdlMake.SolutionPath = path;
}

// Fields set from one whole number each, with their ranges.
struct NumberField {
  // Points straight at the game's global, so a store through it takes effect at once.
  int16_t* field;
  int64_t lo, hi;
};

const std::map<std::string_view, NumberField>& NumberFields() {
  // Built on the first call. The addresses are those of globals, so they stay good for the whole
  // process.
  static const std::map<std::string_view, NumberField> fields = {
      {"Score", {&mdlTazu.Score, -32768, 32767}},
      {"HintPapers", {&mdlTazu.HintPapers, 0, 32767}},
      {"ElapsedSeconds", {&mdlTazu.ElapsedSeconds, 0, 32767}},
      {"TrapHoleLevel", {&mdlTazu.TrapHoleLevel, 0, 1}},
      {"TrapReturnFloor", {&mdlTazu.TrapReturnFloor, 0, 2}},
      {"Difficulty", {&mdlTazu.Difficulty, 0, 2}},
      {"LastSecond", {&LastSecond, 0, 59}}};
  return fields;
}

void Set(const Fields& f) {
  if (f.size() < 2) throw BadLine{"set needs a field name"};
  // Drops the word `set`, so the field name takes the place of a command and the setters count
  // values from f[1]. `set Maze 0 1 2 5` becomes Maze 0 1 2 5: the cell is read from index 1 and
  // the bits from index 4.
  const Fields rest(f.begin() + 1, f.end());
  const std::string_view name = f[1];
  const auto number = NumberFields().find(name);
  if (number != NumberFields().end()) {
    Arity(rest, 1, 1);
    *number->second.field = Int16(rest[1], number->second.lo, number->second.hi);
  } else if (name == "PlayerCell") {
    SetPlayerCell(rest);
  } else if (name == "CameraPos") {
    SetCameraPos(rest);
  } else if (name == "Heading") {
    SetHeading(rest);
  } else if (name == "SolutionPath") {
    SetSolutionPath(rest);
  } else if (name == "Contents") {
    SetContents(rest);
  } else if (name == "Maze") {
    SetMaze(rest);
  } else {
    throw BadLine{"no such field: " + std::string(name)};
  }
}

// --- state and maze ---------------------------------------------------------

template <typename T>
std::string Real(T v) {
  // Shares its name with the parser above; the single argument picks this one, which goes the
  // other way, from number to text.
  return RealText(v);
}

std::string Of(const Cell& c) {
  return std::to_string(c.floor) + "," + std::to_string(c.col) + "," + std::to_string(c.row);
}

std::string Of(const WorldPoint& p) { return Real(p.height) + "," + Real(p.y) + "," + Real(p.z); }

template <typename T>
std::string Of(const Array3<T>& a) {
  // Gives only the dimensions, or "-" before the array is allocated. The cells of the maze and
  // contents are printed by `maze` and `cell`.
  if (!a.Allocated()) return "-";
  return std::to_string(a.n0) + "," + std::to_string(a.n1) + "," + std::to_string(a.n2);
}

// Each field must stay on a line of its own as NAME=value, because StateLines cuts the text at
// line ends and takes the name from before the first '='.
void PrintMakeModule(std::ostream& out) {
  const MakeModule& m = mdlMake;
  out << "EndCell=" << Of(m.EndCell) << "\nVisited=" << Of(m.Visited) << "\nMaze=" << Of(m.Maze)
      << "\nWalkVisited=" << Of(m.WalkVisited) << "\nFloorCount=" << m.FloorCount
      << "\nMazeWidth=" << m.MazeWidth << "\nMazeDepth=" << m.MazeDepth
      << "\nStartCell=" << Of(m.StartCell) << "\nSolutionPath=" << m.SolutionPath << "\n";
}

void PrintTazuModule(std::ostream& out) {
  const TazuModule& t = mdlTazu;
  out << "Heading=" << Real(t.Heading) << "\nGridPoints=" << Of(t.GridPoints);
  // The index becomes part of the name, MessageLines0 and so on, which State matches by prefix
  // when asked for MessageLines.
  for (size_t i = 0; i < t.MessageLines.size(); ++i)
    out << "\nMessageLines" << i << "=" << t.MessageLines[i];
  out << "\nPivot=" << Of(t.Pivot) << "\nGoalReached=" << t.GoalReached
      << "\nHeldCommand=" << t.HeldCommand << "\nAction=" << t.Action
      << "\nHintPapers=" << t.HintPapers << "\nActionFrames=" << t.ActionFrames
      << "\nContents=" << Of(t.Contents) << "\nPlayerCell=" << Of(t.PlayerCell)
      << "\nCameraPos=" << Of(t.CameraPos) << "\nTrapReturnFloor=" << t.TrapReturnFloor
      << "\nPlaying=" << t.Playing << "\nScore=" << t.Score << "\nTitleShown=" << t.TitleShown
      << "\nGoalShown=" << t.GoalShown << "\nDifficulty=" << t.Difficulty
      << "\nActionStartPos=" << Of(t.ActionStartPos) << "\nElapsedSeconds=" << t.ElapsedSeconds
      << "\nTrapTransit=" << t.TrapTransit << "\nTrapHoleLevel=" << t.TrapHoleLevel << "\n";
}

void PrintState(Runner& run, std::ostream& out) {
  PrintMakeModule(out);
  PrintTazuModule(out);
  out << "LastSecond=" << LastSecond << "\nCaption=" << Caption()
      << "\nMessageBoxes=" << MessageBoxCount() - run.boxesAtStart << "\n";
}

// The record's lines, each with its field name.
std::vector<std::pair<std::string, std::string>> StateLines(Runner& run) {
  // Prints the record to text and cuts it up again, so the Print functions alone decide which
  // fields there are and in what order.
  std::ostringstream all;
  PrintState(run, all);
  std::vector<std::pair<std::string, std::string>> lines;
  std::istringstream in(all.str());
  for (std::string line; std::getline(in, line);)
    lines.emplace_back(line.substr(0, line.find('=')), line);
  return lines;
}

// The whole record; the named fields' lines in the order asked (MessageLines
// names its three lines); or `changed`: the lines that differ from the last
// time they were printed.
void State(Runner& run, const Fields& f) {
  // Taken once, before anything is printed, so all the lines of one `state` show the same moment.
  const auto lines = StateLines(run);
  if (f.size() == 1) {
    for (const auto& [key, line] : lines) Show(run, run.shownState, key, line);
    return;
  }
  // `changed` has this meaning only as the sole value; beside other names it is looked up as a
  // field and refused.
  if (f.size() == 2 && f[1] == "changed") {
    for (const auto& [key, line] : lines)
      if (run.shownState[key] != line) Show(run, run.shownState, key, line);
    return;
  }
  for (size_t i = 1; i < f.size(); ++i) {
    const std::string name(f[i]);
    bool found = false;
    for (const auto& [key, line] : lines) {
      if (key == name || (name == "MessageLines" && key.starts_with("MessageLines"))) {
        Show(run, run.shownState, key, line);
        found = true;
      }
    }
    // Names are handled in turn, so the lines of those before the unknown one have already been
    // printed.
    if (!found) throw BadLine{"no such field: " + name};
  }
}

// Reads the maze without a check of its own: CellLine checks the cell through GridCell, and
// MazeDump loops within the array's sizes.
std::string CellLineOf(int32_t fl, int32_t c, int32_t r) {
  const auto& contents = mdlTazu.Contents;
  std::string line = "cell " + std::to_string(fl) + " " + std::to_string(c) + " " +
                     std::to_string(r) + " maze=" + std::to_string(int{mdlMake.Maze(fl, c, r)}) +
                     " contents=";
  return line + (contents.Contains(fl, c, r) ? std::to_string(contents(fl, c, r)) : "-");
}

void PrintCell(Runner& run, int32_t fl, int32_t c, int32_t r, bool onlyChanged) {
  const std::string line = CellLineOf(fl, c, r);
  // The key is the part naming the cell: "cell 0 2 3 maze=5 contents=-" is remembered under "cell
  // 0 2 3".
  const std::string key = line.substr(0, line.find(" maze="));
  // For a cell never printed, the lookup adds an empty string, which equals no line, so the cell
  // is shown.
  if (!onlyChanged || run.shownCells[key] != line) Show(run, run.shownCells, key, line);
}

// One cell's line of the maze dump.
void CellLine(Runner& run, const Fields& f) {
  Arity(f, 3, 3);
  const Cell c = GridCell(mdlMake.Maze, f, 1, false);
  PrintCell(run, c.floor, c.col, c.row, false);
}

// Every cell, or `changed`: the cells whose line differs from the last time
// it was printed (every cell never printed).
void MazeDump(Runner& run, const Fields& f) {
  Arity(f, 0, 1);
  const bool onlyChanged = f.size() == 2;
  if (onlyChanged && f[1] != "changed") throw BadLine{"maze takes only the word changed"};
  const auto& maze = mdlMake.Maze;
  // Walks along the columns of a row before going to the next row, though each line names the
  // column before the row.
  for (int32_t fl = 0; fl < maze.n0; ++fl)
    for (int32_t r = 0; r < maze.n2; ++r)
      for (int32_t c = 0; c < maze.n1; ++c) PrintCell(run, fl, c, r, onlyChanged);
}

void Note(const std::string& what) {
  if (notes != nullptr) *notes << "tazu-script: line " << lineNumber << ": " << what << "\n";
}

void Shot(Runner& run, const Fields& f) {
  // Comes before the test for a recording, so a `shot` without exactly one path is a bad line
  // there too.
  Arity(f, 1, 1);
  if (run.recording) {
    if (!run.shotSkipped) Note("a recording writes no file: its shot lines are skipped");
    // Kept in the Runner, so the note comes once a run however many shots are skipped.
    run.shotSkipped = true;
    return;
  }
  // Only ever opened for writing, as given.
  const std::string path(f[1]);
  if (!WriteWindowPng(path)) throw Failure{"cannot write " + path};
}

void Run(Runner& run, const Fields& f) {
  const std::string_view cmd = f[0];
  // Expects at least one field in f. Each command checks its own values; `render` has no function
  // here, so its check is in this chain.
  if (cmd == "seed") Seed(f);
  else if (cmd == "second") Second(f);
  else if (cmd == "down") Key(f, true, false);
  else if (cmd == "up") Key(f, false, true);
  else if (cmd == "press") Key(f, true, true);
  else if (cmd == "tick") Tick(f);
  else if (cmd == "render" && f.size() == 1) RenderView();
  else if (cmd == "render") throw BadLine{"render takes no values"};
  else if (cmd == "set") Set(f);
  else if (cmd == "state") State(run, f);
  else if (cmd == "maze") MazeDump(run, f);
  else if (cmd == "cell") CellLine(run, f);
  else if (cmd == "shot") Shot(run, f);
  else if (cmd == "lang") Lang(f);
  else throw BadLine{"unknown command"};
}

bool Skipped(std::string_view line) {
  // '#' starts a comment only as the first character after blanks; further on it is part of a
  // value.
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

// The run under way, kept from line to line for `state changed`.
std::optional<Runner> runner;

// Dotted whole numbers, compared part by part.
bool Newer(std::string_view a, std::string_view b) {
  // Compares numbers, not text: for 1.10 against 1.9 the first parts are equal, then 10 > 9 gives
  // true. A part that cannot be read as a number gives false, so an odd header brings no note.
  while (!a.empty() || !b.empty()) {
    long x = 0, y = 0;
    const auto [ea, ca] = std::from_chars(a.data(), a.data() + a.size(), x);
    const auto [eb, cb] = std::from_chars(b.data(), b.data() + b.size(), y);
    if (ca != std::errc{} || cb != std::errc{}) return false;
    if (x != y) return x > y;
    a.remove_prefix(static_cast<size_t>(ea - a.data()));
    b.remove_prefix(static_cast<size_t>(eb - b.data()));
    if (a.starts_with('.')) a.remove_prefix(1);
    if (b.starts_with('.')) b.remove_prefix(1);
  }
  return false;
}

// The header's version, when a newer tazu than this one made the recording.
void NoteVersion(std::string_view header) {
  // 7 is the length of "# tazu ", which IsRecordingHeader has already found. "# tazu 1.4
  // recording" gives "1.4".
  std::string_view v = header.substr(7);
  v = v.substr(0, v.find(' '));
  if (Newer(v, TAZU_VERSION))
    Note("made by tazu " + std::string(v) + ", newer than this one (" + TAZU_VERSION +
         "): it may not replay as it was played");
}

}  // namespace

bool BeginScript(std::ostream& out, std::ostream& err) {
  ticksRun = 0;
  lineNumber = 0;
  fixedSecond = -1;
  windowKeys = WindowKeys{};
  SetFixedSeed(false, 0);
  // The clock and seeds are set before OpenGame, so the opening of the game runs under them too.
  SetClockSource(ScriptClock);
  std::string error;
  if (!OpenGame(&error)) {
    err << "tazu-script: " << error << "\n";
    // Puts back the clock and seeds set above, so a caller need not call EndScript after a false.
    EndScript();
    return false;
  }
  // Made after OpenGame, so message boxes shown while opening are not counted.
  runner.emplace(Runner{out, MessageBoxCount(), {}, {}});
  // Remembers the opening record without printing it, so the first `state changed` shows only what
  // the script changed. The cells are not remembered, so the first `maze changed` shows them all.
  for (const auto& [key, line] : StateLines(*runner)) runner->shownState[key] = line;
  return true;
}

bool IsRecordingHeader(std::string_view line) {
  return line.starts_with("# tazu ") && line.find(" recording") != std::string_view::npos;
}

void LimitScriptTicks(int64_t most) { mostTicks = most; }

int RunScriptLine(std::string line, int number, std::ostream& err, bool* ticked) {
  // Lines from a CRLF file keep their '\r', which Split would leave stuck to the last field.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Needs a BeginScript that returned true and no EndScript since; otherwise there is no Runner to
  // refer to.
  Runner& run = *runner;
  lineNumber = number;
  notes = &err;
  // Only the first line can make the run a recording. The header starts with '#', so it is then
  // skipped as a comment.
  if (number == 1 && IsRecordingHeader(line)) {
    run.recording = true;
    NoteVersion(line);
  }
  if (Skipped(line)) return 0;
  const int64_t before = ticksRun;
  try {
    Run(run, Split(line));
  } catch (const BadLine& bad) {
    // Sends out the results so far before the error, so the two appear in order when both streams
    // go to one place.
    run.out.flush();
    err << "tazu-script: line " << number << ": " << bad.why << ": " << line << "\n";
    return 2;
  } catch (const Failure& failure) {
    run.out.flush();
    err << "tazu-script: line " << number << ": " << failure.why << ": " << line << "\n";
    return 1;
  } catch (const Quit&) {
    return kScriptQuit;
  }
  // Set only for a line that ran to its end; a skipped line or one that stops the run leaves it as
  // the caller had it. `tick 0` gives false.
  if (ticked != nullptr) *ticked = ticksRun != before;
  return 0;
}

// Still holds the count after EndScript; the next BeginScript clears it.
int64_t ScriptTicks() { return ticksRun; }

// Leaves the process as it found it, so runs in one process repeat.
void EndScript() {
  notes = nullptr;
  ShowCard(false);
  SetClockSource(nullptr);
  SetFixedSeed(false, 0);
  // Also lets go of the reference to the caller's output stream.
  runner.reset();
}

int RunScriptLines(LineReader* in, std::ostream& out, std::ostream& err) {
  if (!BeginScript(out, err)) return 1;
  int status = 0;
  std::string line, error;
  for (int number = 1; status == 0; ++number) {
    const LineRead read = NextLine(in, &line, &error);
    if (read == LineRead::End) break;
    // Only a recording drops its cut last line, and the status stays 0. In any other script the
    // line goes on to RunScriptLine and runs like the rest.
    if (read == LineRead::Cut && runner->recording) {
      err << "tazu-script: line " << number
          << " is cut short, where the recording stopped: it ran to the line before\n";
      break;
    }
    const std::string at = "tazu-script: line " + std::to_string(number) + ": ";
    if (read == LineRead::TooLong) {
      err << at << "longer than " << kLongestScriptLine << " bytes\n";
      status = 2;
    } else if (read == LineRead::TooLarge) {
      err << at << "more than " << in->limit << " bytes in all\n";
      status = 2;
    } else if (read == LineRead::Failed) {
      err << at << "cannot read: " << error << "\n";
      status = 1;
    } else {
      status = RunScriptLine(line, number, err, nullptr);
    }
  }
  EndScript();
  // kScriptQuit is not 0, so it ends the loop like an error, but for the caller Ctrl+Q is a normal
  // end.
  return status == kScriptQuit ? 0 : status;
}

int RunScript(std::istream& in, std::ostream& out, std::ostream& err) {
  if (!BeginScript(out, err)) return 1;
  std::string line;
  int status = 0;
  // Stops after the first line with a status other than 0, so nothing after it runs.
  for (int number = 1; status == 0 && std::getline(in, line); ++number)
    status = RunScriptLine(line, number, err, nullptr);
  EndScript();
  return status == kScriptQuit ? 0 : status;
}
