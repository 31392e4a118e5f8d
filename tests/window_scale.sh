#!/usr/bin/env bash
# The real window at other sizes, on a 1280x1024 virtual screen: opened at
# 1x (--scale 1) the title screen is the scenario runner's frame pixel for
# pixel; resized to 1000x1000, fullscreen by F11, by Alt+Enter and by the window manager it
# shows that frame at 2x, centred on black; it never gets smaller than
# 320x400; covered and uncovered it is whole again; F11 again gives the
# window back, from the window manager's fullscreen too; the keys still
# reach the game and the close request ends it with status 0.
# WINDOW_SCALE_WRAP is a command the game runs under (window_plain.sh's).
# Usage: window_scale.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
source "$src/scripts/xsession.sh"

fail() { x_fail "${WINDOW_SCALE_NAME:-window_scale}" "$@"; }
ok() { x_ok "$@"; }

[[ -x "$build/tazu-script" ]] || fail "no scenario runner at $build/tazu-script"
[[ -x "$game" ]] || fail "no game binary at $game"
read -r -a wrap <<<"${WINDOW_SCALE_WRAP:-}"
x_session 1280x1024x24
x_game "${wrap[@]}" "$game" --scale 1
ok "window $wid"
x_wait_caption "$wid" '^タズウ$' 10 || fail "title is not タズウ"

# The runner's title screen, the picture every size must show.
x_tmpdir
printf 'tick 25\nshot %s\n' "$X_TMP/runner.png" | "$build/tazu-script" >/dev/null ||
  fail "the scenario runner did not write its frame"

size() {  # the client area, WxH
  local g
  g=$(xwininfo -id "$wid")
  echo "$(sed -n 's/^ *Width: *//p' <<<"$g")x$(sed -n 's/^ *Height: *//p' <<<"$g")"
}
wait_size() {  # wait_size WxH: until the client area has that size (5 s)
  local i
  for ((i = 0; i < 50; i++)); do
    [[ "$(size)" == "$1" ]] && return 0
    sleep 0.1
  done
  return 1
}
# shows NAME WxH: a screenshot is the runner's frame at the largest whole
# scale that fits WxH, centred on black, and nothing else.
shows() {
  local name=$1 wh=$2 scale n
  scale=$(awk -v s="$wh" 'BEGIN { split(s, a, "x"); x = int(a[1] / 320); y = int(a[2] / 400);
                                  print (x < y ? x : y) }')
  sleep 0.5
  x_shot "$wid" "$X_TMP/$name.png" || fail "screenshot $name failed"
  timeout 20 convert "$X_TMP/runner.png" -scale "$((scale * 100))%" -background black \
    -gravity center -extent "$wh" "$X_TMP/$name-expected.png" || fail "convert failed"
  n=$(timeout 20 compare -metric AE "$X_TMP/$name.png" "$X_TMP/$name-expected.png" null: 2>&1 |
    tr -dc '0-9')
  [[ "$n" == 0 ]] || fail "$name: ${n:-?} pixels differ from the runner's frame at ${scale}x in $wh ($name.png, $name-expected.png)"
  ok "$name: the runner's frame at ${scale}x, centred in $wh"
}

[[ "$(size)" == 320x400 ]] || fail "client area is $(size), expected 320x400"
shows one 320x400

# Covered by another window and uncovered, the picture is whole again
# though the game draws nothing new on its title screen.
xdotool windowmove "$wid" 0 0
timeout 20 convert -size 400x500 xc:red "$X_TMP/cover.png" || fail "convert failed"
display -geometry +0+0 "$X_TMP/cover.png" >"$X_TMP/display.log" 2>&1 &
cover=$!
X_PIDS+=("$cover")
sleep 1
x_shot "$wid" "$X_TMP/covered.png" || fail "screenshot covered failed"
n=$(x_diff "$X_TMP/covered.png" "$X_TMP/one.png" 0 0 320 400)
[[ ${n:-0} -gt 0 ]] || fail "the covering window did not cover the game (covered.png)"
kill "$cover" 2>/dev/null
wait "$cover" 2>/dev/null
shows uncovered 320x400

# The user resizes the window.
xdotool windowmove "$wid" 0 0
xdotool windowsize "$wid" 1000 1000
wait_size 1000x1000 || fail "the window did not take the size 1000x1000 (it is $(size))"
shows resized 1000x1000

xdotool windowsize "$wid" 200 100
sleep 0.5
wait_size 320x400 || fail "the window shrank to $(size), below 320x400"
ok "the window stops at 320x400"
shows smallest 320x400

# F11: fullscreen on the whole screen, and back.
xdotool windowsize "$wid" 700 900
wait_size 700x900 || fail "the window did not take the size 700x900 (it is $(size))"
shows window 700x900
xdotool key F11
wait_size 1280x1024 || fail "F11 did not make the window fullscreen (it is $(size))"
shows f11 1280x1024
xdotool key F11
wait_size 700x900 || fail "F11 again did not give back the 700x900 window (it is $(size))"
shows f11-back 700x900

# Alt+Enter does the same.
xdotool key alt+Return
wait_size 1280x1024 || fail "Alt+Enter did not make the window fullscreen (it is $(size))"
shows alt-enter 1280x1024
xdotool key alt+Return
wait_size 700x900 || fail "Alt+Enter again did not give back the window (it is $(size))"
ok "Alt+Enter again: the window back"

# The window manager's own fullscreen.
wmctrl -i -r "$wid" -b add,fullscreen
wait_size 1280x1024 || fail "the window manager's fullscreen left the window at $(size)"
shows wm-fullscreen 1280x1024
wmctrl -i -r "$wid" -b remove,fullscreen
wait_size 700x900 || fail "leaving the window manager's fullscreen left the window at $(size)"
ok "the window manager's fullscreen and back"
wmctrl -i -r "$wid" -b add,fullscreen
wait_size 1280x1024 || fail "the window manager's fullscreen left the window at $(size)"
xdotool key F11
wait_size 700x900 || fail "F11 did not leave the window manager's fullscreen (the window is $(size))"
ok "F11 leaves the window manager's fullscreen"

# The game still answers its keys: Space starts an Easy game.
xdotool key space
x_wait_caption "$wid" '^タズウ-Easy\(10×10\)$' 10 || fail "Space did not start an Easy game"
ok "Space starts a game after the size changes"

x_close "$wid" || fail "wmctrl could not ask the window manager to close the window"
x_expect_exit_zero "$gpid" "the window manager"
echo "window scale test passed"
