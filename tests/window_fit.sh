#!/usr/bin/env bash
# The window opens at the largest whole-number scale whose framed window
# fits the screen, on virtual screens of several sizes with a window
# manager: its client area is that many times 320x400, showing the scenario
# runner's frame scaled pixel for pixel, and the whole window, frame and
# all, lies on the screen about its centre. --scale asks for a scale; one
# that does not fit is clamped, with one line saying so.
# Usage: window_fit.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
source "$src/scripts/xsession.sh"

fail() { x_fail window_fit "$@"; }
ok() { x_ok "$@"; }

[[ -x "$build/tazu-script" ]] || fail "no scenario runner at $build/tazu-script"
x_have_tools || { echo "SKIP: test tools missing (run scripts/deps.sh check)"; exit 77; }
x_tmpdir
runner="$X_TMP/runner.png"
printf 'tick 25\nshot %s\n' "$runner" | "$build/tazu-script" >/dev/null ||
  fail "the scenario runner did not write its frame"

# opens SCREEN SCALE MESSAGE [ARG...]: on a WxH screen the game, given those
# arguments, opens at SCALE and says MESSAGE (a glob; '' for nothing).
# Each case has an X server, window manager and temporary folder of its own.
opens() {
  local screen=$1 scale=$2 message=$3
  shift 3
  local name="${screen}${*:+ $*}" keep="$X_TMP"
  (
    X_TMP="" X_PIDS=()
    x_launch "$game" "${screen}x24" "$@"
    sleep 1  # a window that grows once its frame is known has done so
    local g x y w h extents fl fr ft fb sw=${screen%x*} sh=${screen#*x} n
    g=$(xwininfo -id "$wid")
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$g")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$g")
    w=$(sed -n 's/^ *Width: *//p' <<<"$g")
    h=$(sed -n 's/^ *Height: *//p' <<<"$g")
    [[ "${w}x$h" == "$((320 * scale))x$((400 * scale))" ]] ||
      fail "$name: the window opened at ${w}x$h, expected ${scale}x ($((320 * scale))x$((400 * scale)))"
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r fl fr ft fb <<<"$extents"
    [[ -n "$fb" ]] || fail "$name: the window manager gave no frame extents"
    ((x - fl >= 0 && y - ft >= 0 && x + w + fr <= sw && y + h + fb <= sh)) ||
      fail "$name: the framed window ($((x - fl)),$((y - ft)) $((w + fl + fr))x$((h + ft + fb))) is not all on the screen"
    local dx=$((2 * x + w - sw)) dy=$((2 * y + h - sh)) slack=$((2 * (ft > fl ? ft : fl)))
    ((dx <= slack && -dx <= slack && dy <= slack && -dy <= slack)) ||
      fail "$name: the window at $x,$y is not centred on the screen"
    x_shot "$wid" "$X_TMP/shot.png" || fail "$name: screenshot failed"
    timeout 20 convert "$runner" -scale "$((scale * 100))%" "$X_TMP/expected.png" ||
      fail "convert failed"
    n=$(timeout 20 compare -metric AE "$X_TMP/shot.png" "$X_TMP/expected.png" null: 2>&1 | tr -dc '0-9')
    [[ "$n" == 0 ]] || {
      cp "$X_TMP/shot.png" "$keep/$screen-shot.png"
      fail "$name: ${n:-?} pixels differ from the runner's frame at ${scale}x"
    }
    x_close "$wid" || fail "$name: wmctrl could not close the window"
    x_expect_exit_zero "$gpid" "the window manager" >/dev/null
    if [[ -z "$message" ]]; then
      [[ ! -s "$X_TMP/game.log" ]] || fail "$name: the game said: $(cat "$X_TMP/game.log")"
    else
      [[ "$(grep -c '' "$X_TMP/game.log")" == 1 && "$(cat "$X_TMP/game.log")" == $message ]] ||
        fail "$name: the game did not say \"$message\" alone; it said: $(cat "$X_TMP/game.log")"
    fi
    ok "$name: opens at ${scale}x, ${w}x$h at $x,$y, the runner's frame scaled${message:+; says \"$(cat "$X_TMP/game.log")\"}"
  ) || exit 1
}

opens 1920x1080 2 ''
opens 1024x768 1 ''
opens 2560x1440 3 ''
# 800 rows and the frame fit in 830 only once the frame's real size is known.
opens 1280x830 2 ''
opens 1920x1080 2 'tazu: scale 3 does not fit the screen (1920×1080 usable); opening at 2×' --scale 3
opens 2560x1440 2 '' --scale 2
# Above 12x the X server's scaling takes another transform.
opens 4400x5400 13 ''
echo "window fit test passed"
