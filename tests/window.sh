#!/usr/bin/env bash
# The real game in a real X window (Xvfb with the openbox window manager),
# driven with xdotool and checked through its title and screenshots:
# the title screen, Space starts an Easy game, a held Up walks, Escape goes
# back to the title, and the window manager's close request ends the game
# with status 0. The title is readable from WM_NAME too, as tools that know
# no _NET_WM_NAME read it.
# Usage: window.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
source "$src/scripts/xsession.sh"

fail() { x_fail window "$@"; }
ok() { x_ok "$@"; }

# On this maze the start's way out is ahead, north: Up walks at once,
# however late a loaded machine shows it.
x_launch "$game" "" --seed 6
ok "window $wid"

# wm_name_is TEXT: WM_NAME holds TEXT in an encoding it names (not the
# UTF-8 bytes labelled as Latin-1 STRING).
wm_name_is() {
  local got
  got=$(LC_ALL=C.UTF-8 xprop -id "$wid" WM_NAME)
  [[ "$got" == "WM_NAME(COMPOUND_TEXT) = \"$1\"" || "$got" == "WM_NAME(UTF8_STRING) = \"$1\"" ]] ||
    fail "WM_NAME is not \"$1\": $got"
  ok "WM_NAME: ${got#WM_NAME}"
}

# Title and size.
x_wait_caption "$wid" '^タズウ$' 10 || fail "title is not タズウ"
ok "title タズウ"
wm_name_is タズウ
geom=$(xwininfo -id "$wid")
w=$(sed -n 's/^ *Width: *//p' <<<"$geom")
h=$(sed -n 's/^ *Height: *//p' <<<"$geom")
[[ "$w" == 320 && "$h" == 400 ]] || fail "client area is ${w}x${h}, expected 320x400"
ok "client area 320x400"

# The title screen: white title text in the view, the grey bar with the
# menu, Easy chosen (blue), the others white.
shot=0
take() {  # take NAME: screenshot of the window into $X_TMP/NAME.png
  x_shot "$wid" "$X_TMP/$1.png" || fail "screenshot $1 failed"
}
# take_until NAME SECONDS CHECK...: NAME.png taken again until CHECK holds
# for it (the picture comes a tick or more after its cause, later on a
# loaded machine); the checks after it then judge the last picture. The
# seconds are stretched to X_WAIT_LIMIT unless they come as "only:S", for a
# wait that tells something by its end.
take_until() {
  local name=$1 end
  if [[ $2 == only:* ]]; then end=$((SECONDS + ${2#only:})); else end=$((SECONDS + $(x_limit "$2"))); fi
  shift 2
  while :; do
    take "$name"
    "$@" 2>/dev/null && return 0
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}
differs() {  # differs A B: the view (y 0..320) of A.png and B.png differ
  local n
  n=$(x_diff "$X_TMP/$1.png" "$X_TMP/$2.png" 0 0 320 320)
  [[ ${n:-0} -gt 0 ]]
}
title_ok() {  # the pixels of the title screen with Easy chosen
  local f=$1 n
  n=$(x_count "$f" 0 64 320 64 255 255 255)
  [[ $n -gt 100 ]] || { echo "only $n white pixels in y 64..128 of the view" >&2; return 1; }
  n=$(x_count "$f" 0 0 320 64 255 255 255)
  [[ $n -eq 0 ]] || { echo "$n white pixels above the title" >&2; return 1; }
  for corner in "0 320" "319 320" "319 399"; do
    n=$(x_count "$f" ${corner% *} ${corner#* } 1 1 128 128 128)
    [[ $n -eq 1 ]] || { echo "bar corner ($corner) is not grey 0x808080" >&2; return 1; }
  done
  n=$(x_count "$f" 0 368 64 32 0 0 255)
  [[ $n -gt 20 ]] || { echo "only $n blue pixels in the Easy slot (x 0..64, y 368..400)" >&2; return 1; }
  n=$(x_count "$f" 64 320 256 80 0 0 255)
  [[ $n -eq 0 ]] || { echo "$n blue pixels outside the Easy slot" >&2; return 1; }
  n=$(x_count "$f" 112 368 96 32 255 255 255)
  [[ $n -gt 20 ]] || { echo "Normal is not drawn in white ($n white pixels)" >&2; return 1; }
  n=$(x_count "$f" 256 368 64 32 255 255 255)
  [[ $n -gt 20 ]] || { echo "Hard is not drawn in white ($n white pixels)" >&2; return 1; }
}
take_until title 10 title_ok "$X_TMP/title.png"
title_ok "$X_TMP/title.png" || fail "the title screen does not look right (title.png)"
ok "title screen: white title, grey bar, Easy blue, Normal and Hard white"

# Space starts an Easy game.
xdotool key space
x_wait_caption "$wid" '^タズウ-Easy\(10×10\)$' 10 || fail "Space did not start an Easy game"
ok "caption タズウ-Easy(10×10)"
wm_name_is 'タズウ-Easy(10×10)'
take_until play0 10 differs title play0
n=$(x_count "$X_TMP/play0.png" 0 368 64 32 0 0 255)
[[ $n -gt 20 ]] || fail "the bar of a new game does not show Easy in blue (play0.png)"
n=$(x_diff "$X_TMP/title.png" "$X_TMP/play0.png" 0 0 320 320)
[[ ${n:-0} -gt 0 ]] || fail "the view did not change when the game started (play0.png)"
# Before the first move the bar has no event line (bar y 0..16) and no
# position line (bar y 34..48: a glyph of the score line above may reach
# y 32); only the score line may have come with the
# first clock second.
n=$(x_count "$X_TMP/play0.png" 0 320 320 16 255 255 255)
[[ $n -eq 0 ]] || fail "the bar of a new game shows an event line (play0.png)"
n=$(x_count "$X_TMP/play0.png" 0 354 320 14 255 255 255)
[[ $n -eq 0 ]] || fail "the bar of a new game shows a position line before any move (play0.png)"
ok "the first view and bar are drawn"

# A held Up walks: the view changes. Up stays down until it does, so that
# a tick sees it held however late the loaded machine runs the game (a tap
# between two ticks does nothing).
xdotool keydown Up
take_until play1 10 differs play0 play1
xdotool keyup Up
n=$(x_diff "$X_TMP/play0.png" "$X_TMP/play1.png" 0 0 320 320)
[[ ${n:-0} -gt 0 ]] || fail "a held Up changed nothing (play1.png)"
ok "held Up walks ($n view pixels changed)"
# The view changes on a step's first frame, the bar's position line at its
# end.
has_position() { [[ $(x_count "$X_TMP/$1.png" 0 354 320 14 255 255 255) -gt 20 ]]; }
take_until moved 10 has_position moved
has_position moved || fail "no position line in the bar (bar y 34..48) after a move (moved.png)"
ok "the bar shows the position line after the move"
kill -0 "$gpid" 2>/dev/null || fail "the game ended while walking"

# Escape: back to the title, which the next tick draws again.
xdotool key Escape
x_wait_caption "$wid" '^タズウ$' 10 || fail "Escape did not bring back the title caption"
take_until title2 10 title_ok "$X_TMP/title2.png"
title_ok "$X_TMP/title2.png" || fail "the title screen after Escape does not look right (title2.png)"
ok "Escape: title タズウ and the title screen again"

# The window manager's close request (WM_DELETE_WINDOW) ends it, status 0.
x_close "$wid" || fail "wmctrl could not ask the window manager to close the window"
x_expect_exit_zero "$gpid" "the window manager"
echo "window test passed"
