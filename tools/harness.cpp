// The headless driver: fake clock, checked keys and ticks, route following.
#include "harness.h"

#include <cmath>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "shell/shell.h"

namespace harness {
namespace {

// Seconds within the minute, kept in 0..59 by AdvanceClock. The game reads it through FakeClock
// once Open has installed that as its clock source.
int16_t fakeSecond = 0;
int clockRate = 0;
int sinceSecond = 0;
// NewRun leaves these alone, so they add up over several runs.
Totals totals;
std::string (*extraCheck)() = nullptr;

// The extra check runs only when the built-in checks found nothing, so the first failure is the
// one reported.
std::string Extra(std::string why) {
  if (why.empty() && extraCheck != nullptr) why = extraCheck();
  return why;
}

int16_t FakeClock() { return fakeSecond; }

std::string Describe(const char* what, const Cell& c) {
  return std::string(what) + " (" + std::to_string(c.floor) + ", " + std::to_string(c.col) + ", " +
         std::to_string(c.row) + ")";
}

bool InGrid(const Cell& c) {
  return c.floor >= 0 && c.floor < mdlMake.FloorCount && c.col >= 0 && c.col < mdlMake.MazeWidth &&
         c.row >= 0 && c.row < mdlMake.MazeDepth;
}

uint8_t Bits(int f, int c, int r) { return mdlMake.Maze(f, c, r); }

// Whether the maze has an open passage from cell c in direction dir, read
// from the passage bits themselves, apart from the game's own reading:
// up, west and south are the cell's bits, the other three the neighbour's.
bool Passage(const Cell& c, int dir) {
  // The edge test comes first in each case, so the neighbour's index stays inside the maze and
  // bits on the outer edge count for nothing. The cell c itself must already be in the grid.
  const int f = c.floor, x = c.col, y = c.row;
  switch (dir) {
    case kDirUp: return f > 0 && (Bits(f, x, y) & kOpenUp) != 0;
    case kDirDown: return f + 1 < mdlMake.FloorCount && (Bits(f + 1, x, y) & kOpenUp) != 0;
    case kDirWest: return x > 0 && (Bits(f, x, y) & kOpenWest) != 0;
    case kDirEast: return x + 1 < mdlMake.MazeWidth && (Bits(f, x + 1, y) & kOpenWest) != 0;
    case kDirSouth: return y > 0 && (Bits(f, x, y) & kOpenSouth) != 0;
    case kDirNorth: return y + 1 < mdlMake.MazeDepth && (Bits(f, x, y + 1) & kOpenSouth) != 0;
    default: return false;
  }
}

// Does no bounds check: callers ask Passage first. An unknown direction gives the cell back
// unchanged.
Cell Stepped(Cell c, int dir) {
  switch (dir) {
    case kDirUp: --c.floor; break;
    case kDirDown: ++c.floor; break;
    case kDirWest: --c.col; break;
    case kDirEast: ++c.col; break;
    case kDirSouth: --c.row; break;
    case kDirNorth: ++c.row; break;
    default: break;
  }
  return c;
}

bool Idle() { return mdlTazu.Action == kActNone && mdlTazu.ActionFrames == 0; }

}  // namespace

bool Open(std::string* error) {
  // Installed before the game opens, so a clock read during opening already gets the fake second.
  SetClockSource(FakeClock);
  return OpenGame(error);
}

void NewRun(uint32_t seed) {
  ResetAllState();
  SetFixedSeed(true, seed);
  fakeSecond = 0;
  // This stops the automatic clock as well, so a caller that wants it running must set the rate
  // after NewRun.
  SetClockRate(0);
}

void AdvanceClock(int seconds) {
  // The second modulo keeps a negative step in range: from second 0, -1 gives -1 + 60 = 59.
  fakeSecond = static_cast<int16_t>(((fakeSecond + seconds) % 60 + 60) % 60);
}

int16_t ClockNow() { return fakeSecond; }

void SetClockRate(int ticksPerSecond) {
  clockRate = ticksPerSecond;
  // The count starts afresh, so the first second comes a full ticksPerSecond ticks after this
  // call.
  sinceSecond = 0;
}

const Totals& Counts() { return totals; }

void SetExtraCheck(std::string (*check)()) { extraCheck = check; }

std::string RouteProblem() {
  if (!mdlMake.Maze.Allocated()) return "no maze";
  const Cell goal{static_cast<int16_t>(mdlMake.FloorCount - 1),
                  static_cast<int16_t>(mdlMake.MazeWidth - 1),
                  static_cast<int16_t>(mdlMake.MazeDepth - 1)};
  const std::string& path = mdlMake.SolutionPath;
  // p replays the route on a copy, so the player is not moved.
  Cell p = mdlTazu.PlayerCell;
  for (size_t i = 0; i < path.size(); ++i) {
    const char ch = path[i];
    const int dir = DigitDir(ch);
    if (!IsDirection(dir)) return "SolutionPath holds '" + std::string(1, ch) + "'";
    if (p.floor == kTrapRoomFloor) {
      // The trap room's only way out is back up or down its hole.
      if (i != 0) return "SolutionPath enters the trap room at digit " + std::to_string(i);
      // The digit must match the direction of the hole the player came through.
      if (dir != mdlTazu.TrapHoleLevel)
        return "SolutionPath leaves the trap room by '" + std::string(1, ch) + "', TrapHoleLevel " +
               std::to_string(mdlTazu.TrapHoleLevel);
      // Only the floor changes; the column and row in the trap room carry over. The result is
      // checked because Passage uses p as an index.
      p.floor = mdlTazu.TrapReturnFloor;
      if (!InGrid(p)) return Describe("the trap room returns outside the grid to", p);
      continue;
    }
    if (!Passage(p, dir))
      return Describe(("SolutionPath digit " + std::to_string(i) + " '" + std::string(1, ch) +
                       "' runs into a wall at")
                          .c_str(),
                      p);
    p = Stepped(p, dir);
  }
  // An empty path passes only when the player already stands on the goal.
  if (!(p == goal)) return Describe("SolutionPath ends short of the goal, at", p);
  return "";
}

std::string CheckState(bool checkRoute) {
  const TazuModule& t = mdlTazu;
  if (t.Playing != kFalse) {
    const Cell& p = t.PlayerCell;
    const bool trapRoom = p.floor == kTrapRoomFloor && p.col >= 0 && p.col < mdlMake.MazeWidth &&
                          p.row >= 0 && p.row < mdlMake.MazeDepth;
    if (!InGrid(p) && !trapRoom) return Describe("PlayerCell outside the grid:", p);
  }
  const float h = t.Heading;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(h >= 0.0f && h < 360.0f)) return "Heading " + std::to_string(h) + " outside [0, 360)";
  // 22.5 is exact in binary, so a proper heading divides to a whole number: 90 gives 4, while 30
  // gives 1.33 and is refused.
  const float steps = h / 22.5f;
  if (steps != std::floor(steps)) return "Heading " + std::to_string(h) + " not a multiple of 22.5";
  // Contents change only on arrivals and marks: unchanged since the last
  // scan, they need no new one.
  static std::vector<int32_t> lastScanned;
  if (t.Contents.Allocated() && t.Contents.data != lastScanned) {
    for (size_t i = 0; i < t.Contents.data.size(); ++i) {
      const int32_t code = t.Contents.data[i];
      // A mark takes a trap away, and the goal has no floor below it.
      const int32_t trap = TrapOf(code), item = ItemOf(code);
      const bool known = code >= 0 && trap <= kTrapFloorHole &&
                         !(trap != kTrapNone && item == kItemMark) &&
                         code != ContentCode(kTrapFloorHole, kItemGoal);
      if (!known) return "Contents code " + std::to_string(code) + " at index " + std::to_string(i);
    }
    // Stored only after a full pass, so a table that failed is scanned again on the next call.
    lastScanned = t.Contents.data;
  }
  if (t.HintPapers < 0) return "HintPapers " + std::to_string(t.HintPapers);
  if (checkRoute && t.Playing != kFalse) {
    std::string why = RouteProblem();
    if (!why.empty()) return why + " (SolutionPath \"" + mdlMake.SolutionPath + "\")";
  }
  return "";
}

std::string CheckCounters(int16_t scoreBefore, int16_t secondsBefore, int16_t goalShownBefore,
                          int16_t playingBefore) {
  const TazuModule& t = mdlTazu;
  // Both are 16-bit: a wrap shows as a negative clock or a jump.
  if (t.ElapsedSeconds < 0) return "ElapsedSeconds " + std::to_string(t.ElapsedSeconds);
  // A new game (or the title) starts the counters from zero.
  if (playingBefore == kFalse || t.Playing == kFalse) return "";
  // The subtraction is done in int, so a 16-bit wrap shows as a huge difference instead of
  // wrapping back to a small one.
  const int ds = t.ElapsedSeconds - secondsBefore;
  if (ds != 0 && ds != 1)
    return "ElapsedSeconds jumped from " + std::to_string(secondsBefore) + " to " +
           std::to_string(t.ElapsedSeconds);
  const int d = t.Score - scoreBefore;
  // A fall costs 100 but stops at the 16-bit floor: from -32700 the score goes to -32768, a change
  // of just -68.
  const bool fall = d == -100 || (t.Score == -32768 && d > -100 && d <= 0);
  const bool tile = d >= 25 && d <= 35;
  // The larger bonus is accepted only on the tick that turns GoalShown on. Its limit, 1015, leaves
  // room for a tile's 35 points in the same tick.
  const bool bonus = goalShownBefore == kFalse && t.GoalShown != kFalse && d >= 0 && d <= 980 + 35;
  if (d != 0 && !fall && !tile && !bonus)
    return "Score jumped from " + std::to_string(scoreBefore) + " to " + std::to_string(t.Score);
  return "";
}

std::string Down(int16_t key, int16_t shift) {
  // Read before the key is handled, since this key may be what starts the game.
  const int16_t wasPlaying = mdlTazu.Playing;
  KeyDown(key, shift);
  const bool started = wasPlaying == kFalse && mdlTazu.Playing != kFalse;
  if (started) ++totals.gamesStarted;
  // A game starts with a full route from the start cell.
  return Extra(CheckState(started));
}

std::string Up() {
  KeyUp(0, 0);
  return Extra(CheckState(false));
}

std::string Tick() {
  const TazuModule& t = mdlTazu;
  // These are copies because t refers to the live state, which Timer changes; the comparisons
  // below need the values from before the tick.
  const int16_t action = t.Action, frames = t.ActionFrames, floor = t.PlayerCell.floor;
  const int16_t score = t.Score, seconds = t.ElapsedSeconds, goalShown = t.GoalShown,
                playing = t.Playing, goal = t.GoalReached;
  // The clock moves before Timer runs, so this tick already sees the new second. At a rate of 18,
  // every 18th Tick advances it.
  if (clockRate > 0 && ++sinceSecond >= clockRate) {
    sinceSecond = 0;
    AdvanceClock(1);
  }
  Timer();
  ++totals.ticks;
  // An action's last frame runs with one frame left; a refusal only ever
  // happens on a first frame.
  const bool completed = action != kActNone && frames == 1;
  if (completed) ++totals.actionsCompleted;
  // Counts the change of floor, so staying in the trap room for many ticks is one fall.
  if (floor != kTrapRoomFloor && t.PlayerCell.floor == kTrapRoomFloor) ++totals.trapFalls;
  if (goal == kFalse && t.GoalReached != kFalse) ++totals.goals;
  // The route is replayed only when an action has just ended; other ticks check the rest of the
  // state.
  std::string why = CheckState(completed);
  if (why.empty()) why = CheckCounters(score, seconds, goalShown, playing);
  if (completed && why.empty() && t.Action != kActNone)
    why = "Action still set after its last frame";
  return Extra(why);
}

void KeyForDigit(char digit, int16_t* key, int16_t* shift) {
  *shift = 0;
  const int dir = DigitDir(digit);
  // Changing floor takes shift with an arrow key and no turning. In the trap room, a digit other
  // than up gives the down key.
  if (mdlTazu.PlayerCell.floor == kTrapRoomFloor || dir <= kDirDown) {
    *key = dir == kDirUp ? vbKeyUp : vbKeyDown;
    *shift = 1;
    return;
  }
  static const int kHeading[kDirCount] = {0, 0, 270, 90, 180, 0};  // of each level direction
  // Clockwise angle from the heading to the wanted direction, 0..359. Facing 270 with north
  // wanted, -270 becomes 90, a right turn; facing 90 with west wanted gives 180, a step back
  // without turning.
  const long turn =
      (std::lround(static_cast<float>(kHeading[dir]) - mdlTazu.Heading) % 360 + 360) % 360;
  if (turn == 0) *key = vbKeyUp;
  else if (turn == 180) *key = vbKeyDown;
  else if (turn == 90) *key = vbKeyRight;
  else *key = vbKeyLeft;
}

// Goes straight through the handlers and checks no invariants. At least one tick runs, even if
// ticks is 0.
void PressThrough(const GameHandlers& handlers, int16_t key, int16_t shift, int ticks) {
  handlers.KeyDown(key, shift);
  handlers.Tick();
  handlers.KeyUp(key, shift);
  for (int i = 1; i < ticks; ++i) handlers.Tick();
}

std::string Act(int16_t key, int16_t shift, int maxTicks, long* ticks) {
  std::string why;
  // Lets an action already under way finish, so that the key meets an idle game. *ticks is added
  // to, not reset, so the caller sets its starting value.
  for (int i = 0; i < maxTicks && !Idle() && why.empty(); ++i, ++*ticks) why = Tick();
  if (!why.empty()) return why;
  why = Down(key, shift);
  if (why.empty()) {
    why = Tick();
    ++*ticks;
  }
  // The key is down for a single tick; the action then plays out with it released. The limit
  // applies to each wait separately, so a call can run up to 2 * maxTicks + 1 ticks.
  if (why.empty()) why = Up();
  for (int i = 0; i < maxTicks && !Idle() && why.empty(); ++i, ++*ticks) why = Tick();
  return why;
}

std::string Follow(char digit, long* ticks) {
  // A step needs at most two quarter turns first (a half turn is a step back).
  for (int i = 0; i < 3; ++i) {
    int16_t key = 0, shift = 0;
    // Worked out again on each pass, because a turn changes the heading and with it the key
    // needed.
    KeyForDigit(digit, &key, &shift);
    std::string why = Act(key, shift, 10, ticks);
    if (!why.empty()) return why;
    // Any other key was the move itself, so the digit is done. An empty result means that no check
    // failed, not that the player moved.
    if (key != vbKeyLeft && key != vbKeyRight) break;
  }
  return "";
}

// Breadth-first search from the player's cell. A missing maze, or either end outside the grid,
// also gives an empty route.
std::string RouteTo(const Cell& target) {
  if (!mdlMake.Maze.Allocated() || !InGrid(mdlTazu.PlayerCell) || !InGrid(target)) return "";
  const int w = mdlMake.MazeWidth, d = mdlMake.MazeDepth;
  // Flattens a cell to one number: with w = 4 and d = 3, cell (1, 2, 0) becomes (1 * 4 + 2) * 3 +
  // 0 = 18.
  const auto index = [&](const Cell& c) { return (c.floor * w + c.col) * d + c.row; };
  std::vector<int> from(static_cast<size_t>(mdlMake.FloorCount * w * d), -1);
  std::vector<char> via(from.size(), 0);
  std::deque<Cell> queue{mdlTazu.PlayerCell};
  // The start is its own predecessor, which marks it as reached; -1 means not reached yet.
  from[static_cast<size_t>(index(mdlTazu.PlayerCell))] = index(mdlTazu.PlayerCell);
  while (!queue.empty()) {
    const Cell c = queue.front();
    queue.pop_front();
    if (c == target) break;
    for (int16_t dir = 0; dir < kDirCount; ++dir) {
      if (!Passage(c, dir)) continue;
      const Cell n = Stepped(c, dir);
      const auto ni = static_cast<size_t>(index(n));
      // The first arrival is by a shortest way, so later ones must not overwrite it.
      if (from[ni] >= 0) continue;
      from[ni] = index(c);
      via[ni] = DirDigit(dir);
      queue.push_back(n);
    }
  }
  std::string route;
  int at = index(target);
  if (from[static_cast<size_t>(at)] < 0) return "";
  while (at != index(mdlTazu.PlayerCell)) {
    // The walk runs back from the target, so digits go in at the front to read from the player
    // onwards.
    route.insert(route.begin(), via[static_cast<size_t>(at)]);
    at = from[static_cast<size_t>(at)];
  }
  return route;
}

}  // namespace harness
