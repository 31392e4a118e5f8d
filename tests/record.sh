#!/usr/bin/env bash
# A recorded session in the real window replays to the same pictures: the
# game runs under Xvfb with --record, is played with xdotool (a game started,
# steps, turns, a climb, a hint) and closed by the window manager; the
# recording, with `shot` lines added where the screenshots were taken,
# replays through tazu-script to the same window, pixel for pixel.
# Usage: record.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
script="$build/tazu-script"
source "$src/scripts/xsession.sh"

fail() { x_fail record "$@"; }
ok() { x_ok "$@"; }

[[ -x "$game" && -x "$script" ]] || fail "build/tazu and build/tazu-script are needed"
x_session
rec="$X_TMP/session.tazu"
x_game "$game" --record "$rec"
x_wait_caption "$wid" '^タズウ$' 10 || fail "title is not タズウ"
sleep 0.5

# A Normal game, a walk about: steps, turns, a climb try, a hint.
xdotool key Right space
x_wait_caption "$wid" '^タズウ-Normal\(12×12\)$' 10 || fail "Right, Space did not start a Normal game"
sleep 0.3
x_hold Up 0.5
x_hold Right 0.1
x_hold Up 0.5
xdotool key shift+Up
sleep 0.3
x_hold Left 0.1
x_hold Down 0.3
xdotool key space
sleep 0.6
ok "played: $(grep -c '^down' "$rec") keys down, $(grep -c '^tick' "$rec") ticks so far"

# The screenshot between two presses of M, which the game ignores, marks
# its place in the recording. Standing still only the clock in the bar can
# change, so a pair with no clock second between them pins the picture;
# each try starts early in a second of the wall clock.
markers() { grep -c '^down 77 0$' "$rec"; }
early_in_a_second() {
  local i ms
  for ((i = 0; i < 200; i++)); do
    ms=$(date +%N | cut -c1-3)
    [[ 10#$ms -ge 20 && 10#$ms -lt 200 ]] && return 0
    sleep 0.01
  done
}
marked=""
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  early_in_a_second
  xdotool key m
  sleep 0.1
  x_shot "$wid" "$X_TMP/play.png" || fail "screenshot failed"
  xdotool key m
  sleep 0.2
  n=$(markers)
  [[ $n -eq $((2 * attempt)) ]] || fail "the recording holds $n presses of M, expected $((2 * attempt))"
  between=$(awk -v from=$((n - 1)) '/^down 77 0$/ {m++} m == from && /^second /' "$rec" | wc -l)
  if [[ $between -eq 0 ]]; then marked=$n; break; fi
  echo "note: a clock second passed around the screenshot; again"
done
[[ -n "$marked" ]] || fail "ten screenshots in a row straddled a clock second"
ok "screenshot in play, marked by the presses of M number $((marked - 1)) and $marked"

# Back to the title, a last screenshot, and the close button.
xdotool key Escape
x_wait_caption "$wid" '^タズウ$' 10 || fail "Escape did not bring back the title"
sleep 0.5
x_shot "$wid" "$X_TMP/title.png" || fail "screenshot failed"
x_close "$wid" || fail "wmctrl could not ask the window manager to close the window"
x_expect_exit_zero "$gpid" "the window manager"

# The file: its header, the first maze's seed, the clock, keys and ticks.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ "$(head -n1 "$rec")" == "# tazu $version recording"* ]] || fail "no header line: $(head -n1 "$rec")"
grep -qx 'seed [0-9]*' "$rec" || fail "no seed line"
grep -qx 'second [0-9]*' "$rec" || fail "no second line"
grep -qx 'down 32 0' "$rec" || fail "no Space down"
grep -qx 'down 38 1' "$rec" || fail "no Shift+Up down"
bad=$(grep -Evx '#.*|seed [0-9]+|second [0-9]+|(down|up) [0-9]+ [0-7]|tick' "$rec" | head -n3)
[[ -z "$bad" ]] || fail "lines a recording does not make: $bad"
ok "recording: $(wc -l <"$rec") lines, $(stat -c %s "$rec") bytes; it begins:"
head -n6 "$rec" | sed 's/^/  | /'

# The replay, with a shot at the second mark and one at the end: without
# its header line the recording is a scenario, which may write shots.
tail -n +2 "$rec" | awk -v at="$marked" -v shot="$X_TMP/replay-play.png" \
  '/^down 77 0$/ && ++m == at {print "shot " shot} {print}' >"$X_TMP/replay.tazu"
echo "shot $X_TMP/replay-title.png" >>"$X_TMP/replay.tazu"
"$script" "$X_TMP/replay.tazu" >"$X_TMP/replay.log" 2>&1 || fail "tazu-script: $(cat "$X_TMP/replay.log")"
for pair in play:replay-play title:replay-title; do
  n=$(x_diff "$X_TMP/${pair%%:*}.png" "$X_TMP/${pair#*:}.png" 0 0 320 400)
  [[ "$n" == 0 ]] || fail "${pair%%:*}: $n of the window's pixels differ in the replay (${pair#*:}.png)"
done
ok "the replay draws the screenshots in play and on the title, pixel for pixel"
echo "record test passed"
