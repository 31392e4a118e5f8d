#!/bin/bash
# A whole game under valgrind, from the title to the goal, through
# tazu-script: no memory errors and nothing definitely or indirectly lost.
# The route is read from a first (plain) run of the same seed.
set -u
BUILD=$(cd "$1" && pwd)
SCRIPT="$BUILD/tazu-script"
command -v valgrind >/dev/null || { echo "skipped: valgrind is not installed"; exit 77; }
[ -x "$SCRIPT" ] || { echo "tazu-script not built"; exit 1; }
if grep -q '^TAZU_SANITIZE:BOOL=ON' "$BUILD/CMakeCache.txt" 2>/dev/null; then
  echo "skipped: valgrind does not run sanitizer builds"
  exit 77
fi
TMP=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$TMP"' EXIT
export SDL_VIDEODRIVER=dummy
SEED=${TAZU_VALGRIND_SEED:-7}

printf 'seed %s\nsecond 0\ntick\npress Left\npress Space\nstate\n' "$SEED" | "$SCRIPT" >"$TMP/first" ||
  { echo "FAIL: first run"; exit 1; }
route=$(sed -n 's/^SolutionPath=//p' "$TMP/first")
[ -n "$route" ] || { echo "FAIL: no SolutionPath in the first run"; exit 1; }
echo "route of seed $SEED: ${#route} moves"

# The game on Hard: title, the difficulty menu round, start, a hint, the route
# with a turn before each change of direction, a mark dropped and lifted,
# the goal, the results, and back to the title.
{
  echo "seed $SEED"
  echo "second 0"
  echo "tick"
  echo "press Right"
  echo "press Left"
  echo "press Left"
  echo "press Space"
  echo "press Space"
  heading=0
  sec=0
  for ((i = 0; i < ${#route}; i++)); do
    d=${route:i:1}
    case $d in
      0) printf 'down Up 1\ntick 8\nup Up 1\n' ;;
      1) printf 'down Down 1\ntick 8\nup Down 1\n' ;;
      *)
        case $d in 2) want=270 ;; 3) want=90 ;; 4) want=180 ;; 5) want=0 ;; esac
        turn=$(((want - heading + 360) % 360))
        case $turn in
          0) printf 'down Up\ntick 4\nup Up\n' ;;
          180) printf 'down Down\ntick 4\nup Down\n' ;;
          90) printf 'down Right\ntick 4\nup Right\ndown Up\ntick 4\nup Up\n'; heading=$want ;;
          270) printf 'down Left\ntick 4\nup Left\ndown Up\ntick 4\nup Up\n'; heading=$want ;;
        esac
        ;;
    esac
    if ((i % 10 == 5 && i + 1 < ${#route})); then
      sec=$(((sec + 1) % 60))
      printf 'second %d\npress Space 1\npress Space 1\n' "$sec"
    fi
  done
  echo "tick"
  echo "render"
  echo "state"
  echo "shot $TMP/goal.png"
  echo "press Space"
  echo "tick"
  echo "state"
} >"$TMP/game.tazu"
echo "script: $(wc -l <"$TMP/game.tazu") lines"

valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --show-leak-kinds=definite,indirect --log-file="$TMP/vg.log" \
  "$SCRIPT" <"$TMP/game.tazu" >"$TMP/out" 2>"$TMP/err"
rc=$?
grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|All heap blocks' "$TMP/vg.log" |
  sed 's/^==[0-9]*== *//'
if [ "$rc" -ne 0 ]; then
  cat "$TMP/err"
  sed 's/^==[0-9]*== //' "$TMP/vg.log" | head -n 80
  echo "FAIL: valgrind (exit $rc)"
  exit 1
fi
# The route led to the goal, and Space went back to the title.
goals=$(grep -c '^GoalReached=-1' "$TMP/out")
[ "$goals" -ge 1 ] || { echo "FAIL: the game did not reach the goal"; exit 1; }
[ "$(grep '^Playing=' "$TMP/out" | tail -n1)" = "Playing=0" ] || { echo "FAIL: not back on the title"; exit 1; }
[ -s "$TMP/goal.png" ] || { echo "FAIL: no screenshot"; exit 1; }
echo "valgrind ok: goal reached, no errors, nothing lost"
