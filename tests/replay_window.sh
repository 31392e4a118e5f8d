#!/usr/bin/env bash
# tazu --replay in the real window: a recording plays with the game's own
# picture, the same as the scenario runner's at the same tick, pixel for
# pixel: paused (Space), stepped one tick at a time (Right), and at its
# end. F1 shows the help card, under which the replay waits. + and -
# double and halve the speed between 1/4x and 16x; Escape stops with
# status 0. A file that is not a recording, or that fails on a
# line, gives one line naming the line and opens no window.
# Usage: replay_window.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
script="$build/tazu-script"
source "$src/scripts/xsession.sh"

fail() { x_fail replay_window "$@"; }
ok() { x_ok "$@"; }

[[ -x "$game" && -x "$script" ]] || fail "build/tazu and build/tazu-script are needed"
x_session

# A recording as the game writes one: a Normal game, walks and turns.
rec="$X_TMP/walk.tazu"
{
  echo "# tazu 1.0.0 recording: every maze seed, clock second, key and tick"
  echo "# replay: tazu --replay FILE, or tazu-script FILE (a last line \`state\` shows the end)"
  echo "seed 3"
  echo "second 5"
  t=0
  ticks() { local i; for ((i = 0; i < $1; i++)); do echo tick; t=$((t + 1)); [[ $((t % 25)) == 0 ]] && echo "second $(((5 + t / 25) % 60))"; done; }
  ticks 3
  echo "down 39 0"; echo "up 39 0"; echo "down 32 0"; echo "up 32 0"
  for k in 38 39 38 37 38 40 39 38 38; do
    ticks 2; echo "down $k 0"; ticks 9; echo "up $k 0"
  done
  ticks 60
} >"$rec"
total=$(grep -c '^tick$' "$rec")

# The runner's picture after the first N ticks of the recording; without
# its header line it is a scenario, which may write its shot.
runner_shot() {  # runner_shot N FILE
  tail -n +2 "$rec" | awk -v n="$1" '{print} /^tick$/ && ++t == n {exit}' >"$X_TMP/upto.tazu"
  echo "shot $2" >>"$X_TMP/upto.tazu"
  "$script" "$X_TMP/upto.tazu" >/dev/null 2>"$X_TMP/runner.log" || fail "tazu-script: $(cat "$X_TMP/runner.log")"
}
log="$X_TMP/game.log"
said() { grep "^replay: $1 at tick " "$log" | tail -n1 | sed 's/.* at tick //'; }
wait_said() {  # wait_said WHAT COUNT: until the log holds COUNT such lines
  local end=$((SECONDS + $(x_limit 10)))
  while ((SECONDS < end)); do
    [[ $(grep -c "^replay: $1 at tick " "$log") -ge $2 ]] && return 0
    sleep 0.1
  done
  fail "tazu --replay never said \"$1\" ($2 times); it said: $(cat "$log")"
}
same_as_runner() {  # same_as_runner NAME N: the window comes to show it
  runner_shot "$2" "$X_TMP/$1-runner.png"
  x_wait_picture "$wid" "$X_TMP/$1.png" "$X_TMP/$1-runner.png" 0 0 320 400 ||
    fail "$1: $X_DIFF pixels differ from the runner's at tick $2 ($1.png)"
}

x_game --log "$log" "$game" --replay "$rec"
x_wait_caption "$wid" '^タズウ-Normal\(12×12\) \[再生：' 10 || fail "the replay did not start the recorded Normal game"
sleep 1
xdotool key space
wait_said paused 1
n=$(said paused)
same_as_runner paused "$n"
ok "paused at tick $n: the runner's picture"
xdotool key Right
wait_said stepped 1
[[ $(said stepped) == $((n + 1)) ]] || fail "Right stepped to tick $(said stepped), not $((n + 1))"
xdotool key Right Right
wait_said stepped 3
[[ $(said stepped) == $((n + 3)) ]] || fail "three Rights stepped to tick $(said stepped), not $((n + 3))"
same_as_runner stepped $((n + 3))
ok "Right steps one tick at a time while paused: tick $((n + 3)), the runner's picture"
sleep 0.5
[[ $(said stepped) == $((n + 3)) && $(grep -c '^replay: playing' "$log") == 0 ]] ||
  fail "the replay moved on while paused"

# F1 shows the help card over the replay; its keys are the card's, and the
# replay waits under it, paused or playing.
card_as_runner() {  # card_as_runner NAME RUNNER_KEYS: the window comes to show it
  printf '%b' "tick\npress F1\n$2shot $X_TMP/$1-runner.png\n" | "$script" >/dev/null ||
    fail "the runner could not draw the card"
  x_wait_picture "$wid" "$X_TMP/$1.png" "$X_TMP/$1-runner.png" 0 0 320 400 ||
    fail "$1: $X_DIFF pixels differ from the runner's card ($1.png)"
}
xdotool key F1
card_as_runner card ""
xdotool key Right space
card_as_runner card-page2 'press Right\n'
xdotool key F1
same_as_runner uncarded $((n + 3))
[[ $(said stepped) == $((n + 3)) && $(grep -c '^replay: playing' "$log") == 0 ]] ||
  fail "Right or Space on the card reached the replay"
ok "F1 shows the card over a paused replay; Right turns its page, Space stays on it"
xdotool key space F1
wait_said playing 1
card_as_runner card-playing ""
sleep 1.5
xdotool key F1 space
wait_said paused 2
ran=$(( $(said paused) - $(said playing) ))
[[ $ran -le 5 ]] || fail "the replay ran $ran ticks under the card"
n=$(said paused)
ok "the replay stands still under the card: $ran ticks in 2 s, paused at tick $n"

# Speeds: doubled up to 16x and no further, halved down to 1/4x.
for k in 1 2 3 4 5; do xdotool key plus; done
wait_said "speed [0-9/]*x" 5
speeds=$(sed -n 's/^replay: speed \([^ ]*\) at.*/\1/p' "$log" | tr '\n' ' ')
[[ "$speeds" == "2x 4x 8x 16x 16x " ]] || fail "+ gave the speeds $speeds"
for k in 1 2 3 4 5 6 7; do xdotool key minus; done
wait_said "speed [0-9/]*x" 12
speeds=$(sed -n 's/^replay: speed \([^ ]*\) at.*/\1/p' "$log" | tail -n7 | tr '\n' ' ')
[[ "$speeds" == "8x 4x 2x 1x 1/2x 1/4x 1/4x " ]] || fail "- gave the speeds $speeds"
ok "+ and - change the speed from 1/4x to 16x"
# A second at 1/4x plays about 6 ticks; one at 16x, hundreds (up to the end).
xdotool key space; sleep 1; xdotool key space
wait_said paused 3
slow=$(( $(said paused) - n ))
# The title bar says it is a replay, paused, at 2x, and its tick.
xdotool key plus plus plus
wait_said "speed 2x" 3
x_wait_caption "$wid" "^タズウ-Normal\\(12×12\\) \\[再生：一時停止、2x、$(said paused)コマ目]\$" 10 ||
  fail "the caption does not name the replay paused at 2x at tick $(said paused)"
ok "the caption names the replay, paused, 2x and its tick: $(x_caption "$wid")"
for k in 1 2 3 4 5 6; do xdotool key plus; done
xdotool key space
wait_said ended 1
[[ $slow -ge 1 && $slow -le 15 ]] || fail "a second at 1/4x played $slow ticks"
[[ $(said ended) == "$total" ]] || fail "the replay ended at tick $(said ended), not $total"
same_as_runner ended "$total"
ok "1/4x played $slow ticks in a second; 16x ran to the end, tick $total: the runner's picture"
xdotool key Escape
x_wait_exit "$gpid" 10
[[ "$X_STATUS" == 0 ]] || fail "Escape ended the replay with status $X_STATUS"
[[ $(said closed) == "$total" ]] || fail "Escape left no closing line: $(tail -n2 "$log")"
ok "Escape stops the replay, status 0, saying where it closed"
# The close button and Ctrl+Q say so too.
for way in close ctrl+q; do
  x_game --log "$log" "$game" --replay "$rec"
  sleep 0.5
  if [[ $way == close ]]; then x_close "$wid"; else xdotool key ctrl+q; fi
  x_wait_exit "$gpid" 10
  [[ "$X_STATUS" == 0 && -n "$(said closed)" ]] || fail "$way: status $X_STATUS, said: $(cat "$log")"
done
ok "the close button and Ctrl+Q end the replay with its closing line"

# Files that are not recordings, or fail on a line: one line, no window.
printf 'seed 1\ntick\n' >"$X_TMP/plain.tazu"
{ head -n 20 "$rec"; echo "tick 0x"; tail -n 5 "$rec"; } >"$X_TMP/broken.tazu"
for row in "plain:line 1: not a tazu recording" "broken:line 21: not a whole number: 0x: tick 0x" \
  "missing:"; do
  name=${row%%:*}
  want="tazu: $X_TMP/$name.tazu: ${row#*:}"
  [[ $name == missing ]] && want="tazu: cannot read the recording $X_TMP/missing.tazu (No such file or directory)"
  timeout 20 "$game" --replay "$X_TMP/$name.tazu" >"$X_TMP/$name.out" 2>&1
  rc=$?
  [[ $rc == 2 ]] || fail "$name: exit status $rc, expected 2"
  [[ "$(cat "$X_TMP/$name.out")" == "$want" ]] || fail "$name: said \"$(cat "$X_TMP/$name.out")\", expected \"$want\""
  ok "$name: \"$want\", status 2"
done
xdotool search --name '^タズウ' >/dev/null 2>&1 && fail "a window was left open"
[[ ! -e "$XDG_STATE_HOME/tazu" && ! -e "$XDG_DATA_HOME/tazu" &&
  "$(ls -A "$XDG_CONFIG_HOME/tazu")" == tazu.conf && "$(cat "$XDG_CONFIG_HOME/tazu/tazu.conf")" == '# the defaults' ]] ||
  fail "a replay wrote files: $(find "$HOME" -type f)"
ok "replays wrote no files"
echo "replay_window test passed"
