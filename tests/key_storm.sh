#!/usr/bin/env bash
# A storm of a few thousand random key events (arrows, Shift, Space, Escape,
# letters, digits, held and released in any order) sent to the real game
# window under Xvfb. Afterwards the game is still alive, answers Escape
# (title タズウ), starts a game with Space and closes with status 0 on the
# window manager's close request.
# Usage: key_storm.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
source "$src/scripts/xsession.sh"

fail() {
  echo "FAIL: $*" >&2
  [[ -n "$X_TMP" && -s "$X_TMP/game.log" ]] && { echo "game output:" >&2; tail -n 40 "$X_TMP/game.log" >&2; }
  exit 1
}
ok() { echo "ok: $*"; }

x_launch "$game"
x_wait_caption "$wid" '^タズウ$' 10 || fail "title is not タズウ"
ok "window $wid with title タズウ"

# The storm. A fixed seed so that a failure can be replayed; STORM_SEED
# and STORM_EVENTS change it.
RANDOM=${STORM_SEED:-20240613}
events=${STORM_EVENTS:-3000}
keys=(Up Down Left Right Up Down Left Right space Escape shift+Up shift+Down shift+space
      shift+Left shift+Right Return Tab BackSpace)
for c in {a..z} {0..9}; do keys+=("$c"); done
held=(Shift_L Shift_R Up Down Left Right space)
sent=0
batches=0
while [[ $sent -lt $events ]]; do
  cmd=()
  for ((j = 0; j < 100 && sent < events; j++)); do
    r=$((RANDOM % 10))
    if [[ $r -lt 6 ]]; then
      cmd+=(key --delay 1 "${keys[RANDOM % ${#keys[@]}]}")
    elif [[ $r -lt 8 ]]; then
      cmd+=(keydown "${held[RANDOM % ${#held[@]}]}")
    else
      cmd+=(keyup "${held[RANDOM % ${#held[@]}]}")
    fi
    sent=$((sent + 1))
  done
  timeout 60 xdotool "${cmd[@]}" || fail "xdotool failed in batch $batches"
  batches=$((batches + 1))
  kill -0 "$gpid" 2>/dev/null && [[ "$(x_proc_state "$gpid")" != Z ]] ||
    { x_wait_exit "$gpid" 1; fail "the game ended during the storm (after $sent events): status $X_STATUS"; }
done
# Release whatever the storm left held down.
xdotool keyup Shift_L keyup Shift_R keyup Up keyup Down keyup Left keyup Right keyup space
ok "$sent random key events sent; the game is alive"
sleep 1
kill -0 "$gpid" 2>/dev/null && [[ "$(x_proc_state "$gpid")" != Z ]] ||
  { x_wait_exit "$gpid" 1; fail "the game ended after the storm: status $X_STATUS"; }

# It still answers: Escape gives the title, Space a game, Escape the title.
xdotool key Escape
x_wait_caption "$wid" '^タズウ$' 15 || fail "Escape after the storm did not give the title caption"
ok "Escape: タズウ"
sleep 0.3
xdotool key space
x_wait_caption "$wid" '^タズウ-(Easy\(10×10\)|Normal\(12×12\)|Hard\(14×14\))$' 15 ||
  fail "Space after the storm did not start a game"
ok "Space: $(x_caption "$wid")"
xdotool key Escape
x_wait_caption "$wid" '^タズウ$' 15 || fail "the second Escape did not give the title caption"
ok "Escape: タズウ"

x_close "$wid" || fail "wmctrl could not ask the window manager to close the window"
x_expect_exit_zero "$gpid" "the window manager"
echo "key storm test passed"
