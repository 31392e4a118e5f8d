#!/usr/bin/env bash
# The window as it was left: resized and closed, the game opens at that
# size next time; left fullscreen (F11), it opens fullscreen, and F11 gives
# back the remembered size; `fullscreen = yes` in the settings opens it
# fullscreen, and --no-save changes no file. HOME is temporary.
# Usage: window_state.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
source "$src/scripts/xsession.sh"

fail() { x_fail window_state "$@"; }
ok() { x_ok "$@"; }

[[ -x "$game" ]] || fail "no game binary at $game"
x_session 1024x768x24
state="$XDG_STATE_HOME/tazu/window"

launch() {
  x_game --append "$game" "$@"
  x_wait_caption "$wid" '^タズウ$' 10 || fail "title is not タズウ"
  sleep 0.5
}
size() {  # the client area, WxH
  local geom
  geom=$(xwininfo -id "$wid")
  echo "$(sed -n 's/^ *Width: *//p' <<<"$geom")x$(sed -n 's/^ *Height: *//p' <<<"$geom")"
}
close() {
  x_close "$wid" || fail "wmctrl could not close the window"
  x_expect_exit_zero "$gpid" "the window manager"
}
wait_size() {  # wait_size WxH
  local i
  for ((i = 0; i < 50; i++)); do [[ "$(size)" == "$1" ]] && return 0; sleep 0.1; done
  fail "the window is $(size), expected $1"
}

launch
wait_size 320x400
xdotool windowsize "$wid" 640 500
wait_size 640x500
close
grep -qx 'width = 640' "$state" && grep -qx 'height = 500' "$state" && grep -qx 'fullscreen = no' "$state" ||
  fail "the state file does not hold the size: $(cat "$state" 2>/dev/null)"
ok "resized to 640x500 and closed: $(tr '\n' ' ' <"$state")"

launch
wait_size 640x500
ok "opened again at 640x500"
xdotool key F11
wait_size 1024x768
close
grep -qx 'fullscreen = yes' "$state" && grep -qx 'width = 640' "$state" ||
  fail "left fullscreen, the state file holds: $(cat "$state")"
ok "left fullscreen: remembered with the windowed size"

launch
wait_size 1024x768
ok "opened fullscreen again"
xdotool key F11
wait_size 640x500
ok "F11: back to the remembered 640x500"
close

cp "$state" "$X_TMP/state.before"
printf 'fullscreen = yes\n' >"$XDG_CONFIG_HOME/tazu/tazu.conf"
launch --no-save
wait_size 1024x768
ok "fullscreen = yes in the settings opens it fullscreen"
xdotool key F11
sleep 0.3
close
cmp -s "$state" "$X_TMP/state.before" || fail "--no-save changed the state file"
[[ ! -s "$X_TMP/game.log" ]] || fail "the game said: $(cat "$X_TMP/game.log")"
ok "--no-save left the state file as it was"
echo "window_state test passed"
