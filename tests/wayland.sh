#!/usr/bin/env bash
# The real game under Wayland (sway on its headless backend, 1280x1024,
# no X server), where SDL keeps its own window surface: it opens at 2x,
# the largest scale that fits, and shows the scenario runner's frame
# scaled, pixel for pixel; resized to
# 1000x1000 and fullscreen it is that frame at 2x, centred on black; the
# compositor's close request ends the game with status 0.
# Usage: wayland.sh BUILD_DIR SOURCE_DIR   (exit 77: no compositor to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
source "$src/scripts/xsession.sh"

fail() { x_fail wayland "$@"; }
ok() { x_ok "$@"; }

[[ -x "$game" ]] || fail "no game binary at $game"
[[ -x "$build/tazu-script" ]] || fail "no scenario runner at $build/tazu-script"
for t in sway swaymsg grim convert compare; do
  command -v "$t" >/dev/null 2>&1 || { echo "SKIP: $t missing (run scripts/deps.sh check)"; exit 77; }
done
x_tmpdir

# sway will not run as root: then it runs as nobody, in a runtime directory
# of its own that root's clients can still reach.
run="$X_TMP/run"
mkdir -p "$run"
as=()
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv >/dev/null 2>&1 || { echo "SKIP: running as root without setpriv"; exit 77; }
  chmod 711 "$X_TMP"
  chown 65534:65534 "$run"
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 700 "$run"
cat >"$X_TMP/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1280x1024 position 0 0
default_border none
default_floating_border none
for_window [app_id="tazu"] floating enable, move position 0 0
EOF
chmod 644 "$X_TMP/sway.conf"
# env and setpriv exec sway itself, so the cleanup's kill reaches it.
env -u DISPLAY -u WAYLAND_DISPLAY --chdir="$run" XDG_RUNTIME_DIR="$run" HOME="$run" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  "${as[@]}" sway -c "$X_TMP/sway.conf" >"$X_TMP/sway.log" 2>&1 &
X_PIDS+=($!)
for ((i = 0; i < 100; i++)); do
  sock=$(ls "$run"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
  [[ -n "$sock" && -S "$run/wayland-1" ]] && break
  sleep 0.1
done
[[ -n "$sock" && -S "$run/wayland-1" ]] || { echo "SKIP: sway did not start"; cat "$X_TMP/sway.log"; exit 77; }
export XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$sock"
unset DISPLAY
ok "sway on its headless backend"

printf 'tick 25\nshot %s\n' "$X_TMP/runner.png" | "$build/tazu-script" >/dev/null ||
  fail "the scenario runner did not write its frame"

"$game" >"$X_TMP/game.log" 2>&1 &
gpid=$!
X_PIDS+=("$gpid")
tree() { swaymsg -t get_tree 2>/dev/null | tr -d ' \n'; }
for ((i = 0; i < 100; i++)); do
  [[ "$(tree)" == *'"app_id":"tazu"'* ]] && break
  kill -0 "$gpid" 2>/dev/null || fail "the game ended at start"
  sleep 0.1
done
[[ "$(tree)" == *'"app_id":"tazu"'* ]] || fail "no window from the game within 10 s"
ok "the game's window is there"

# shows NAME WxH: the top-left WxH of the screen is the runner's frame at
# the largest whole scale that fits, centred on black.
shows() {
  local name=$1 wh=$2 scale n
  scale=$(awk -v s="$wh" 'BEGIN { split(s, a, "x"); x = int(a[1] / 320); y = int(a[2] / 400);
                                  print (x < y ? x : y) }')
  sleep 0.6
  timeout 20 grim -g "0,0 ${wh}" "$X_TMP/$name.png" || fail "screenshot $name failed"
  timeout 20 convert "$X_TMP/runner.png" -scale "$((scale * 100))%" -background black \
    -gravity center -extent "$wh" "$X_TMP/$name-expected.png" || fail "convert failed"
  n=$(timeout 20 compare -metric AE "$X_TMP/$name.png" "$X_TMP/$name-expected.png" null: 2>&1 |
    tr -dc '0-9')
  [[ "$n" == 0 ]] || fail "$name: ${n:-?} pixels differ from the runner's frame at ${scale}x in $wh ($name.png, $name-expected.png)"
  ok "$name: the runner's frame at ${scale}x, centred in $wh"
}

shows opened 640x800
swaymsg '[app_id="tazu"] resize set 1000 1000, move position 0 0' >/dev/null || fail "swaymsg could not resize the window"
shows resized 1000x1000
swaymsg '[app_id="tazu"] fullscreen enable' >/dev/null || fail "swaymsg could not make the window fullscreen"
shows fullscreen 1280x1024
swaymsg '[app_id="tazu"] fullscreen disable, move position 0 0' >/dev/null || fail "swaymsg could not end fullscreen"
shows back 1000x1000

swaymsg '[app_id="tazu"] kill' >/dev/null || fail "swaymsg could not ask the window to close"
x_expect_exit_zero "$gpid" "the compositor"
echo "wayland test passed"
