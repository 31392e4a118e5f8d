#!/usr/bin/env bash
# How the game ends when it is told to from outside, as a table: SIGTERM
# and SIGHUP (a closed terminal) each close it as its window does,
# status 0, nothing said, the window's size saved; the X server going away
# mid-game ends it with one tazu: line and status 1. (SIGINT closes it as
# SIGTERM does, but a job a script starts in the background ignores it.)
# Usage: signals.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game=$(realpath "$build/tazu")
source "$src/scripts/xsession.sh"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
x_session

state=$XDG_STATE_HOME/tazu/window
for sig in TERM HUP; do
  rm -f "$state"
  x_game "$game"
  sleep 0.5
  kill -"$sig" "$gpid"
  x_wait_exit "$gpid" 10
  if [[ "$X_STATUS" != 0 ]]; then
    fail "SIG$sig: status $X_STATUS; it said: $(cat "$X_TMP/game.log")"
  elif [[ -s "$X_TMP/game.log" ]]; then
    fail "SIG$sig: it said: $(cat "$X_TMP/game.log")"
  elif [[ ! -s "$state" ]]; then
    fail "SIG$sig: the window's size was not saved"
  else
    x_ok "SIG$sig: closed with status 0, the window's size saved"
  fi
done

# The display going away: a server of the game's own, ended under it.
display=$DISPLAY
x_start 640x480x24 || fail "a second X server did not start"
xpid=${X_PIDS[-1]}
x_game "$game"
sleep 0.5
kill "$xpid"
x_wait_exit "$gpid" 10
want="tazu: the display went away (its X server ended or the connection broke); the game ends, with its bests and recordings as saved"
if [[ "$X_STATUS" == 1 && "$(cat "$X_TMP/game.log")" == "$want" ]]; then
  x_ok "the display went away: status 1, \"$want\""
else
  fail "the display went away: status $X_STATUS; it said: $(cat "$X_TMP/game.log")"
fi
export DISPLAY=$display

[[ $failures -eq 0 ]] || { echo "$failures failures" >&2; exit 1; }
echo "signals test passed"
