#!/usr/bin/env bash
# What a player keeps, through the real window: a game on --seed 1 is won
# with xdotool (each move chosen from the state its own kept recording
# replays to), and then `tazu --scores` lists it with its score and time,
# --json too; the settings file was written with its defaults; the game's
# kept recording replays through tazu-script to the goal's state and
# picture, pixel for pixel; and neither that replay nor `tazu --replay`
# adds a score. HOME and the XDG folders are temporary.
# Usage: keep_game.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
script="$build/tazu-script"
source "$src/scripts/xsession.sh"

fail() { x_fail keep_game "$@"; }
ok() { x_ok "$@"; }

[[ -x "$game" && -x "$script" ]] || fail "build/tazu and build/tazu-script are needed"
x_session
x_first_start
recs="$XDG_STATE_HOME/tazu/recordings"

x_game "$game" --seed 1
x_wait_caption "$wid" '^タズウ$' 10 || fail "title is not タズウ"
[[ -f "$XDG_CONFIG_HOME/tazu/tazu.conf" ]] || fail "no settings file was written"
grep -qx '# lang = ja            # ja or en' "$XDG_CONFIG_HOME/tazu/tazu.conf" ||
  fail "the settings file does not hold the commented defaults"
ok "the settings file was written, every setting commented out"
sleep 0.3
# The first start's help card goes first.
xdotool key Escape
sleep 0.2
xdotool key space
x_wait_caption "$wid" '^タズウ-Easy\(10×10\)$' 10 || fail "Space did not start an Easy game"

# Each move off the game's own route, read from the kept recording so far.
x_walk_to_goal "$recs" "$script" 0.3 400 || fail "$X_WHY"
moves=$X_MOVES
score=$(x_field Score)
seconds=$(x_field ElapsedSeconds)
ok "the goal reached through the window in $moves key presses: score $score in $seconds s"
# The goal's picture once it is whole: shots taken until two running agree.
x_shot "$wid" "$X_TMP/goal.png" || fail "screenshot failed"
end=$((SECONDS + $(x_limit 10)))
while :; do
  x_shot "$wid" "$X_TMP/goal-next.png" || fail "screenshot failed"
  [[ "$(x_diff "$X_TMP/goal.png" "$X_TMP/goal-next.png" 0 0 320 400)" == 0 ]] && break
  ((SECONDS < end)) || fail "the goal's picture did not settle (goal.png, goal-next.png)"
  mv "$X_TMP/goal-next.png" "$X_TMP/goal.png"
done
xdotool key space
x_wait_caption "$wid" '^タズウ$' 10 || fail "Space after the goal did not bring back the title"
sleep 0.3
# Back on the title the last game is the one won, in plain and in JSON;
# the title's own lines are no game, and the won one outlives Ctrl+Q.
won="$recs/$(awk '/^game / {print $10}' "$XDG_DATA_HOME/tazu/bests")"
"$game" --scores >"$X_TMP/scores-title.txt" 2>&1 || fail "tazu --scores failed"
grep -qx "Last game's recording: $won" "$X_TMP/scores-title.txt" ||
  fail "on the title tazu --scores names another recording than the won $won: $(tail -n1 "$X_TMP/scores-title.txt")"
"$game" --scores --json >"$X_TMP/scores-title.json" 2>&1 || fail "tazu --scores --json failed"
grep -q "\"recording\": \"$won\"}" "$X_TMP/scores-title.json" &&
  grep -q "\"last_recording\": \"$won\"" "$X_TMP/scores-title.json" ||
  fail "tazu --scores --json does not name $won as the game's and the last recording: $(cat "$X_TMP/scores-title.json")"
xdotool key ctrl+q
x_expect_exit_zero "$gpid" "Ctrl+Q"
[[ -f "$won" ]] || fail "the won game's recording $won is gone after Ctrl+Q"
[[ ! -s "$X_TMP/game.log" ]] || fail "the game said: $(cat "$X_TMP/game.log")"
ok "after the goal and Space, --scores and --json name the won game's recording, kept after Ctrl+Q"

# The scores: the game with its score, time and (chosen) seed.
"$game" --scores >"$X_TMP/scores.txt" 2>&1 || fail "tazu --scores failed: $(cat "$X_TMP/scores.txt")"
cat "$X_TMP/scores.txt" | sed 's/^/  | /'
grep -Eq "^  [0-9-]+ [0-9:]+  Easy +$score +$seconds s  1 \(chosen\)$" "$X_TMP/scores.txt" ||
  fail "tazu --scores does not list the game ($score points, $seconds s, seed 1)"
grep -q "^Last game's recording: $recs/" "$X_TMP/scores.txt" || fail "tazu --scores names no recording"
"$game" --scores --json >"$X_TMP/scores.json" 2>&1 || fail "tazu --scores --json failed"
grep -q "\"score\": $score, \"seconds\": $seconds, \"seed\": 1, \"chosen_seed\": true" "$X_TMP/scores.json" ||
  fail "tazu --scores --json does not hold the game: $(cat "$X_TMP/scores.json")"
ok "tazu --scores and --scores --json list the game"

# Its recording, named in the bests, replays to the goal's state and picture.
name=$(awk '/^game / {print $10}' "$XDG_DATA_HOME/tazu/bests")
rec="$recs/$name"
[[ -f "$rec" ]] || fail "the game's recording $rec is not kept"
[[ $(ls -A "$recs" | wc -l) -eq 1 ]] || fail "the recordings folder holds $(ls -A "$recs" | wc -l) files, not the one game"
cp "$rec" "$X_TMP/kept.tazu"
# The first Space after the goal ends it; stop just before.
goal_at=$(grep -n '^down 32 0$' "$rec" | tail -n1 | cut -d: -f1)
# Without its header line it is a scenario, which may write its shot.
{ head -n $((goal_at - 1)) "$rec" | tail -n +2; echo "shot $X_TMP/replay-goal.png"; echo state; } |
  "$script" >"$X_TMP/replay.txt" 2>&1 || fail "the kept recording does not replay: $(tail -n3 "$X_TMP/replay.txt")"
grep -qx "Score=$score" "$X_TMP/replay.txt" && grep -qx "ElapsedSeconds=$seconds" "$X_TMP/replay.txt" &&
  grep -qx "GoalShown=-1" "$X_TMP/replay.txt" || fail "the replay ends in another state"
n=$(x_diff "$X_TMP/goal.png" "$X_TMP/replay-goal.png" 0 0 320 400)
[[ "$n" == 0 ]] || fail "$n of the goal picture's pixels differ in the replay (replay-goal.png)"
ok "the kept recording replays to the goal's state and picture, pixel for pixel"

# Replays add no score.
before=$(cat "$XDG_DATA_HOME/tazu/bests")
"$script" "$rec" >/dev/null 2>&1 || fail "tazu-script cannot replay $rec"
"$game" --replay "$rec" >"$X_TMP/replay-window.log" 2>&1 &
rpid=$!
X_PIDS+=("$rpid")
rwid=$(x_wait_window "$rpid") || fail "no window from tazu --replay"
for ((i = 0; i < 100; i++)); do grep -q '^replay: ended' "$X_TMP/replay-window.log" && break; xdotool key --window "$rwid" plus 2>/dev/null; sleep 0.2; done
grep -q '^replay: ended' "$X_TMP/replay-window.log" || fail "tazu --replay did not reach the end"
# It ends on the goal's picture, not the blank the Space after it left.
x_wait_picture "$rwid" "$X_TMP/replay-end.png" "$X_TMP/goal.png" 0 0 320 400 ||
  fail "tazu --replay ends on another picture than the goal's ($X_DIFF pixels differ, replay-end.png)"
xdotool key Escape
x_wait_exit "$rpid" 10
[[ "$X_STATUS" == 0 ]] || fail "tazu --replay ended with status $X_STATUS"
[[ "$(cat "$XDG_DATA_HOME/tazu/bests")" == "$before" ]] || fail "a replay changed the bests"
[[ $(ls "$recs" | wc -l) -eq 1 ]] || fail "a replay kept a recording"
ok "tazu-script and tazu --replay add no score and keep no recording; the replay ends on the goal's picture"
echo "keep_game test passed"
